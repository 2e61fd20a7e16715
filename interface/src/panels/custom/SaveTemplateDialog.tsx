// The dialog that keeps the active page's panel layout as a custom template under a name.

import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { useCurrentEditor } from "../../editor/context/EditorContext";
import { Button } from "../../shared/Button";
import { Dialog, DialogContent, DialogTitle, dialogClasses } from "../../shared/dialog";
import { MAX_TEMPLATE_NAME, cutTemplateName } from "./customTemplates";
import "../../styles/layout.css";

export function SaveTemplateDialog({ onClose }: { onClose: () => void }) {
  const currentEditor = useCurrentEditor();
  const { t } = useTranslation();
  const [name, setName] = useState("");
  const [busy, setBusy] = useState(false);
  const trimmed = name.trim();

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (trimmed === "" || busy) return;
    setBusy(true);
    try {
      // A full list or an unread file keeps the dialog open; the status says why.
      if (await currentEditor().template.saveCustomTemplate(cutTemplateName(trimmed))) onClose();
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="tvk-save-template-dialog" closeLabel={t("common.dismiss")} aria-describedby={undefined}>
        <DialogTitle>{t("editor.template.saveDialogTitle")}</DialogTitle>
        <p className={`tvk-save-template-hint ${dialogClasses.description}`}>{t("editor.template.saveDialogHint")}</p>
        <form className="tvk-save-template-form" onSubmit={(event) => void submit(event)}>
          <label className="tvk-save-template-field">
            <span>{t("editor.template.saveNameLabel")}</span>
            <input
              type="text"
              autoFocus
              maxLength={MAX_TEMPLATE_NAME}
              value={name}
              placeholder={t("editor.template.saveNamePlaceholder")}
              onChange={(event) => setName(event.target.value)}
            />
          </label>
          <div className={`tvk-save-template-actions ${dialogClasses.footer}`}>
            <Button variant="outline" onClick={onClose}>
              {t("editor.presets.cancel")}
            </Button>
            <Button type="submit" disabled={trimmed === "" || busy}>
              {t("editor.template.saveConfirm")}
            </Button>
          </div>
        </form>
      </DialogContent>
    </Dialog>
  );
}
