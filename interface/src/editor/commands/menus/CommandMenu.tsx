// A context menu drawn from its layout: every item closes the menu, then runs its command by name.

import { useTranslation } from "react-i18next";
import { ContextMenu, MenuGroup, MenuItem } from "../../../shared/menus/Menu";
import type { MenuPoint } from "../../../shared/menus/menuPosition";
import { useEditorAssembly } from "../../assembly/editorFeatures";
import { useEditor } from "../../context/EditorContext";
import { labelKeyOf, offered } from "../contextCommand";
import { commandNameOf, type MenuItemLayout, type MenuLayout } from "./menuLayout";

export interface CommandMenuProps<Subject> {
  at: MenuPoint;
  /** The menu's accessible name, a translation key. */
  labelKey?: string;
  layout: MenuLayout<Subject>;
  subject: Subject;
  onClose: () => void;
}

export function CommandMenu<Subject>({ at, labelKey, layout, subject, onClose }: CommandMenuProps<Subject>) {
  const { t } = useTranslation();
  const context = useEditor();
  const { commands } = useEditorAssembly();

  const renderItem = (item: MenuItemLayout<Subject>, index: number) => {
    // By name, so that the menu runs what the editor was assembled with.
    const command = commands.named(commandNameOf(item));
    const args = item.args?.(subject) ?? [];
    const key = item.labelKey?.(subject) ?? labelKeyOf(command, context, args);
    const label = key === null ? command.name : t(key, command.labelValues?.(context, ...args));
    const run = () => {
      onClose();
      command.run(context, ...args);
    };
    if (command.checked) {
      const checked = command.checked(context, ...args);
      return (
        <button
          key={index}
          type="button"
          role="menuitemradio"
          aria-checked={checked}
          className="tvk-context-menu-item tvk-context-menu-check"
          onClick={run}
        >
          <span className="tvk-context-menu-tick" aria-hidden="true">
            {checked ? "✓" : ""}
          </span>
          {label}
        </button>
      );
    }
    const reason = item.disabledReasonKey ?? command.disabledReasonKey;
    return (
      <MenuItem
        key={index}
        label={label}
        onClick={run}
        disabled={!offered(command, context, args)}
        disabledReason={reason === undefined ? undefined : t(reason)}
      />
    );
  };

  return (
    <ContextMenu at={at} label={labelKey === undefined ? undefined : t(labelKey)} onClose={onClose}>
      {layout
        .filter((section) => section.shown?.(subject, context) ?? true)
        .map((section) => (
          <MenuGroup key={section.titleKey} title={t(section.titleKey)}>
            {section.items.filter((item) => item.shown?.(subject, context) ?? true).map(renderItem)}
          </MenuGroup>
        ))}
    </ContextMenu>
  );
}
