import { useTranslation } from "react-i18next";
import { EditorProvider, useEditor } from "../editor/context/EditorContext";
import { useEditorController, type EditorProps } from "../editor/context/useEditorController";
import { Button } from "../shared/Button";
import { FlashView } from "../shared/flash/FlashView";
import { LoadingOverlay } from "../shared/loading/LoadingOverlay";

/**
 * The editor view: builds the editor context from the root's props and lays out the frame. The
 * header, tool rail, tool panels and stage fill in as their controllers join the context.
 */
export function EditorApp(props: EditorProps) {
  const context = useEditorController(props);
  const { settings } = context.appSettings;
  return (
    <EditorProvider value={context}>
      <div
        className="tvk-app"
        data-canvas-bg={settings.canvasBackground}
        data-canvas-grid={settings.canvasGrid ? "" : undefined}
      >
        <EditorHeader />
        <section className="tvk-stage-column">
          <StartupErrorBanner />
        </section>
        <EditorOverlays />
      </div>
    </EditorProvider>
  );
}

function EditorHeader() {
  const { t } = useTranslation();
  const { onOpenPacks } = useEditor();
  return (
    <header className="tvk-header">
      <div className="tvk-brand">
        <span className="tvk-brand-mark" aria-hidden="true" />
        <span className="tvk-brand-text">{t("app.productTitle")}</span>
      </div>
      <div className="tvk-header-actions">
        <Button variant="outline" onClick={onOpenPacks}>
          {t("navigation.packs")}
        </Button>
      </div>
    </header>
  );
}

function StartupErrorBanner() {
  const { startupError } = useEditor();
  if (!startupError) return null;
  return (
    <div className="tvk-error" role="alert">
      {startupError}
    </div>
  );
}

function EditorOverlays() {
  const { t } = useTranslation();
  const { loading, flash } = useEditor();
  return (
    <>
      <LoadingOverlay
        visible={loading}
        label={t("editor.status.loading")}
        note={t("editor.status.loadingNote")}
        scope="window"
      />
      <FlashView flash={flash.flash} onDismiss={flash.dismiss} />
    </>
  );
}
