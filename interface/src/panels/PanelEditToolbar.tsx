// The toolbar shown above the stage while panel editing is on: the hint, the edit mode's own undo
// and redo, and Done, which leaves the mode.

import { useTranslation } from "react-i18next";
import { Button } from "../shared/Button";

export interface PanelEditToolbarProps {
  canUndo: boolean;
  canRedo: boolean;
  onUndo: () => void;
  onRedo: () => void;
  onDone: () => void;
}

export function PanelEditToolbar({ canUndo, canRedo, onUndo, onRedo, onDone }: PanelEditToolbarProps) {
  const { t } = useTranslation();
  const title = t("editor.panelEdit.title");
  return (
    <div role="toolbar" className="tvk-panel-edit-toolbar" aria-label={title}>
      <strong>{title}</strong>
      <span className="tvk-panel-edit-hint">{t("editor.panelEdit.hint")}</span>
      <Button variant="outline" onClick={onUndo} disabled={!canUndo}>
        {t("editor.panelEdit.undo")}
      </Button>
      <Button variant="outline" onClick={onRedo} disabled={!canRedo}>
        {t("editor.panelEdit.redo")}
      </Button>
      <Button variant="default" onClick={onDone}>
        {t("editor.panelEdit.done")}
      </Button>
    </div>
  );
}
