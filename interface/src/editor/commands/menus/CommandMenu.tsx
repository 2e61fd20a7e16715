// A context menu drawn from its layout: every item closes the menu, then runs its command by name.

import { useTranslation } from "react-i18next";
import { ContextMenu, MenuGroup, MenuItem } from "../../../shared/menus/Menu";
import type { MenuPoint } from "../../../shared/menus/menuPosition";
import { useEditorAssembly } from "../../assembly/editorFeatures";
import { useCurrentEditor, useEditorValue, type EditorContext } from "../../context/EditorContext";
import { commandLabel, commandShown, sameCommandShown, type CommandShown } from "../commandShown";
import type { FrameCommands } from "../frameCommands";
import { commandNameOf, type MenuLayout } from "./menuLayout";

export interface CommandMenuProps<Subject> {
  at: MenuPoint;
  /** The menu's accessible name, a translation key. */
  labelKey?: string;
  layout: MenuLayout<Subject>;
  subject: Subject;
  onClose: () => void;
}

/** What the menu shows of one item: its place in the layout, its text and state, and its tick. */
interface ItemView {
  section: number;
  item: number;
  shown: CommandShown;
  checked: boolean | undefined;
}

/** The sections the menu shows, each with the items it shows. */
interface SectionView {
  section: number;
  items: ItemView[];
}

function menuView<Subject>(
  layout: MenuLayout<Subject>,
  subject: Subject,
  commands: FrameCommands,
  context: EditorContext,
): SectionView[] {
  return layout.flatMap((section, sectionIndex) => {
    if (!(section.shown?.(subject, context) ?? true)) return [];
    const items = section.items.flatMap((item, itemIndex): ItemView[] => {
      if (!(item.shown?.(subject, context) ?? true)) return [];
      const command = commands.named(commandNameOf(item));
      const args = item.args?.(subject) ?? [];
      return [
        {
          section: sectionIndex,
          item: itemIndex,
          shown: commandShown(command, context, args, item.labelKey?.(subject)),
          checked: command.checked?.(context, ...args),
        },
      ];
    });
    return [{ section: sectionIndex, items }];
  });
}

const sameItem = (a: ItemView, b: ItemView) =>
  a.section === b.section && a.item === b.item && a.checked === b.checked && sameCommandShown(a.shown, b.shown);

function sameView(a: SectionView[], b: SectionView[]): boolean {
  return (
    a.length === b.length &&
    a.every(
      (section, i) =>
        section.section === b[i].section &&
        section.items.length === b[i].items.length &&
        section.items.every((item, j) => sameItem(item, b[i].items[j])),
    )
  );
}

export function CommandMenu<Subject>({ at, labelKey, layout, subject, onClose }: CommandMenuProps<Subject>) {
  const { t } = useTranslation();
  const current = useCurrentEditor();
  const { commands } = useEditorAssembly();
  // By name, so that the menu runs what the editor was assembled with; the menu renders again only
  // when an item's text, tick or state changes.
  const view = useEditorValue((context) => menuView(layout, subject, commands, context), sameView);

  const renderItem = ({ section, item: itemIndex, shown, checked }: ItemView) => {
    const item = layout[section].items[itemIndex];
    const command = commands.named(commandNameOf(item));
    const args = item.args?.(subject) ?? [];
    const label = commandLabel(t, command, shown);
    const run = () => {
      onClose();
      command.run(current(), ...args);
    };
    const key = `${section}.${itemIndex}`;
    if (checked !== undefined) {
      return (
        <button
          key={key}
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
        key={key}
        label={label}
        onClick={run}
        disabled={!shown.enabled}
        disabledReason={reason === undefined ? undefined : t(reason)}
      />
    );
  };

  return (
    <ContextMenu at={at} label={labelKey === undefined ? undefined : t(labelKey)} onClose={onClose}>
      {view.map(({ section, items }) => (
        <MenuGroup key={layout[section].titleKey} title={t(layout[section].titleKey)}>
          {items.map(renderItem)}
        </MenuGroup>
      ))}
    </ContextMenu>
  );
}
