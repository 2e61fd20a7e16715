import { useTranslation } from "react-i18next";
import { MissingPacksNotice } from "../canvas/MissingPacksNotice";
import { useEditor } from "../context/EditorContext";
import { FlashView } from "../../shared/flash/FlashView";
import { LoadingOverlay } from "../../shared/loading/LoadingOverlay";

/**
 * Everything drawn above the frame, in stacking order. The menus, the template dialog, the spread
 * preview and the tour take their places here as they join the editor.
 */
export function EditorOverlays() {
  const { t } = useTranslation();
  const { loading, flash, dialogs } = useEditor();
  return (
    <>
      <LoadingOverlay visible={loading} label={t("editor.status.loading")} note={t("editor.status.loadingNote")} scope="window" />
      <LoadingOverlay visible={false} label={t("editor.status.saving")} note={t("editor.status.savingNote")} scope="window" />
      <LoadingOverlay
        visible={false}
        label={t("editor.status.exporting")}
        note={t("editor.status.exportingNote")}
        scope="window"
      />
      <FlashView flash={flash.flash} onDismiss={flash.dismiss} />
      {dialogs.showMissingWarning && dialogs.missingPacks.length > 0 ? (
        <MissingPacksNotice packs={dialogs.missingPacks} onContinue={() => dialogs.setShowMissingWarning(false)} />
      ) : null}
    </>
  );
}
