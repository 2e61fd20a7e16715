// The panel context menu: the picture, layout, finish, edit and template groups for one panel.
// The overlay layer wires its callbacks; every action closes the menu first.

import { useTranslation } from "react-i18next";
import { ContextMenu, MenuGroup, MenuItem } from "../shared/menus/Menu";
import type { MenuPoint } from "../shared/menus/menuPosition";
import { GUTTER_CHOICES } from "../lib/tavrinok/templates";
import type { SplitDirection } from "./splitting";
import type { FitTarget } from "./commands/panelEditing";

export interface PanelContextMenuProps {
  at: MenuPoint;
  hasImage: boolean;
  onChooseImage: () => void;
  onClearImage: () => void;
  canSplit: boolean;
  onSplit: (direction: SplitDirection) => void;
  editMode: boolean;
  onToggleEditMode: () => void;
  /** Given only on pages whose template has a paper, like the gutter choice and the template group. */
  onFitPanel?: (target: FitTarget) => void;
  canEqualizeGutters: boolean;
  onEqualizeGutters: () => void;
  gutterMm: number;
  onGutterMmChange?: (mm: number) => void;
  canDeletePanel: boolean;
  onDeletePanel: () => void;
  onSaveTemplate?: () => void;
  onClose: () => void;
}

export function PanelContextMenu(props: PanelContextMenuProps) {
  const { t } = useTranslation();
  const act = (action: () => void) => () => {
    props.onClose();
    action();
  };
  return (
    <ContextMenu at={props.at} onClose={props.onClose}>
      <MenuGroup title={t("editor.panelMenu.groupImage")}>
        <MenuItem
          label={t(props.hasImage ? "editor.template.replacePanelImage" : "editor.template.choosePanelImage")}
          onClick={act(props.onChooseImage)}
        />
        {props.hasImage ? (
          <MenuItem label={t("editor.template.removePanelImage")} onClick={act(props.onClearImage)} />
        ) : null}
      </MenuGroup>
      <MenuGroup title={t("editor.panelMenu.groupLayout")}>
        {(["vertical", "horizontal"] as const).map((direction) => (
          <MenuItem
            key={direction}
            label={t(direction === "vertical" ? "editor.template.splitVertical" : "editor.template.splitHorizontal")}
            onClick={act(() => props.onSplit(direction))}
            disabled={!props.canSplit}
            disabledReason={t("editor.template.splitLimit")}
          />
        ))}
        <MenuItem
          label={t("editor.panelEdit.equalizeGutters")}
          onClick={act(props.onEqualizeGutters)}
          disabled={!props.canEqualizeGutters}
        />
        {props.onGutterMmChange
          ? GUTTER_CHOICES.map((mm) => (
              <button
                key={mm}
                type="button"
                role="menuitemradio"
                aria-checked={mm === props.gutterMm}
                className="tvk-context-menu-item tvk-context-menu-check"
                onClick={act(() => props.onGutterMmChange?.(mm))}
              >
                <span className="tvk-context-menu-tick" aria-hidden="true">
                  {mm === props.gutterMm ? "✓" : ""}
                </span>
                {t("editor.template.gutterMenuOption", { mm })}
              </button>
            ))
          : null}
      </MenuGroup>
      {props.onFitPanel ? (
        <MenuGroup title={t("editor.panelMenu.groupFinish")}>
          <MenuItem label={t("editor.template.fitPanelFrame")} onClick={act(() => props.onFitPanel?.("frame"))} />
          <MenuItem label={t("editor.template.fitPanelBleed")} onClick={act(() => props.onFitPanel?.("bleed"))} />
        </MenuGroup>
      ) : null}
      <MenuGroup title={t("editor.panelMenu.groupEdit")}>
        <MenuItem
          label={t(props.editMode ? "editor.panelEdit.exit" : "editor.panelEdit.enter")}
          onClick={act(props.onToggleEditMode)}
        />
        <MenuItem
          label={t("editor.template.deletePanel")}
          onClick={act(props.onDeletePanel)}
          disabled={!props.canDeletePanel}
          disabledReason={t("editor.template.deletePanelLast")}
        />
      </MenuGroup>
      {props.onSaveTemplate ? (
        <MenuGroup title={t("editor.panelMenu.groupTemplate")}>
          <MenuItem label={t("editor.template.saveAsTemplate")} onClick={act(props.onSaveTemplate)} />
        </MenuGroup>
      ) : null}
    </ContextMenu>
  );
}
