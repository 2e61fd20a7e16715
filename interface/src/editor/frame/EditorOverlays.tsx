import { Suspense } from "react";
import { useTranslation } from "react-i18next";
import { MissingPacksNotice } from "../canvas/MissingPacksNotice";
import { shallowEqual, useEditorValue } from "../context/EditorContext";
import { FlashView } from "../../shared/flash/FlashView";
import { LoadingOverlay } from "../../shared/loading/LoadingOverlay";
import { useEditorAssembly } from "../assembly/editorFeatures";

/** Everything drawn above the frame, in stacking order. The pieces that load after the first screen wait each in its own place. */
export function EditorOverlays() {
  const { t } = useTranslation();
  const { loading, flash, dismissFlash, dialogs, menuLayer, saving, exporting } = useEditorValue(
    ({ loading, flash, dialogs, editor, session }) => ({
      loading,
      flash: flash.flash,
      dismissFlash: flash.dismiss,
      dialogs,
      // A menu left open for a layer of another page (or a deleted one) is not shown.
      menuLayer: dialogs.layerMenu
        ? editor.page.layers.find((layer) => layer.id === dialogs.layerMenu?.layerId)
        : undefined,
      saving: session.saving,
      exporting: session.exporting,
    }),
    shallowEqual,
  );
  const { frame, overlays } = useEditorAssembly();
  const { panelMenu: PanelMenu, layerMenu: LayerMenu, tour: Tour } = frame;
  const { layerMenu, closeLayerMenu, openOverlays, closeOverlay } = dialogs;
  return (
    <>
      {PanelMenu ? <PanelMenu /> : null}
      <LoadingOverlay
        visible={loading}
        label={t("editor.status.loading")}
        note={t("editor.status.loadingNote")}
        scope="window"
      />
      <LoadingOverlay
        visible={saving}
        label={t("editor.status.saving")}
        note={t("editor.status.savingNote")}
        scope="window"
      />
      <LoadingOverlay
        visible={exporting}
        label={t("editor.status.exporting")}
        note={t("editor.status.exportingNote")}
        scope="window"
      />
      <FlashView flash={flash} onDismiss={dismissFlash} />
      {LayerMenu && layerMenu && menuLayer ? (
        <Suspense fallback={null}>
          <LayerMenu menu={layerMenu} layer={menuLayer} onClose={closeLayerMenu} />
        </Suspense>
      ) : null}
      {overlays.map(({ name, component: Overlay }) =>
        openOverlays.includes(name) ? (
          <Suspense key={name} fallback={null}>
            <Overlay onClose={() => closeOverlay(name)} />
          </Suspense>
        ) : null,
      )}
      {Tour ? (
        <Suspense fallback={null}>
          <Tour />
        </Suspense>
      ) : null}
      {dialogs.showMissingWarning && dialogs.missingPacks.length > 0 ? (
        <MissingPacksNotice packs={dialogs.missingPacks} onContinue={() => dialogs.setShowMissingWarning(false)} />
      ) : null}
    </>
  );
}
