import { Suspense, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { MissingPacksNotice } from "../canvas/MissingPacksNotice";
import { shallowEqual, useEditorValue } from "../context/EditorContext";
import { FlashView } from "../../shared/flash/FlashView";
import { LoadingOverlay } from "../../shared/loading/LoadingOverlay";
import { useEditorAssembly } from "../assembly/editorFeatures";
import type { StagePiece } from "../stage/stagePieces";
import { WINDOW_PIECE_RANKS } from "./windowPieceRanks";

function LoadingOverlays() {
  const { t } = useTranslation();
  const { loading, saving, exporting } = useEditorValue(
    ({ loading, session }) => ({ loading, saving: session.saving, exporting: session.exporting }),
    shallowEqual,
  );
  return (
    <>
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
    </>
  );
}

function FlashBinding() {
  const { flash, dismiss } = useEditorValue(
    ({ flash }) => ({ flash: flash.flash, dismiss: flash.dismiss }),
    shallowEqual,
  );
  return <FlashView flash={flash} onDismiss={dismiss} />;
}

function LayerMenuBinding() {
  const { layerMenu: LayerMenu } = useEditorAssembly().frame;
  const { menu, menuLayer, closeLayerMenu } = useEditorValue(
    ({ dialogs, editor }) => ({
      menu: dialogs.layerMenu,
      // A menu left open for a layer of another page (or a deleted one) is not shown.
      menuLayer: dialogs.layerMenu
        ? editor.page.layers.find((layer) => layer.id === dialogs.layerMenu?.layerId)
        : undefined,
      closeLayerMenu: dialogs.closeLayerMenu,
    }),
    shallowEqual,
  );
  if (!LayerMenu || !menu || !menuLayer) return null;
  return (
    <Suspense fallback={null}>
      <LayerMenu menu={menu} layer={menuLayer} onClose={closeLayerMenu} />
    </Suspense>
  );
}

/** The features' dialogs that are open, each opened by its name. */
function FeatureDialogs() {
  const { overlays } = useEditorAssembly();
  const { openOverlays, closeOverlay } = useEditorValue(
    ({ dialogs }) => ({ openOverlays: dialogs.openOverlays, closeOverlay: dialogs.closeOverlay }),
    shallowEqual,
  );
  return (
    <>
      {overlays.map(({ name, component: Overlay }) =>
        openOverlays.includes(name) ? (
          <Suspense key={name} fallback={null}>
            <Overlay onClose={() => closeOverlay(name)} />
          </Suspense>
        ) : null,
      )}
    </>
  );
}

function MissingPacksBinding() {
  const { shown, missingPacks, setShowMissingWarning } = useEditorValue(
    ({ dialogs }) => ({
      shown: dialogs.showMissingWarning,
      missingPacks: dialogs.missingPacks,
      setShowMissingWarning: dialogs.setShowMissingWarning,
    }),
    shallowEqual,
  );
  if (!shown || missingPacks.length === 0) return null;
  return <MissingPacksNotice packs={missingPacks} onContinue={() => setShowMissingWarning(false)} />;
}

const OWN_PIECES: readonly StagePiece[] = [
  { name: "loading overlays", rank: WINDOW_PIECE_RANKS.loadingOverlays, component: LoadingOverlays },
  { name: "flash", rank: WINDOW_PIECE_RANKS.flash, component: FlashBinding },
  { name: "layer menu", rank: WINDOW_PIECE_RANKS.layerMenu, component: LayerMenuBinding },
  { name: "dialogs", rank: WINDOW_PIECE_RANKS.dialogs, component: FeatureDialogs },
  { name: "missing packs notice", rank: WINDOW_PIECE_RANKS.missingPacksNotice, component: MissingPacksBinding },
];

/**
 * Everything drawn above the frame, in stacking order: the frame's own pieces and the features'.
 * A feature's piece that loads after the first screen waits in its own place.
 */
export function EditorOverlays() {
  const { windowPieces } = useEditorAssembly();
  // The features' ranks were checked against the frame's own when the editor was assembled.
  const pieces = useMemo(
    () =>
      [
        ...OWN_PIECES.map((piece) => ({ piece, own: true })),
        ...windowPieces.map((piece) => ({ piece, own: false })),
      ].sort((a, b) => a.piece.rank - b.piece.rank),
    [windowPieces],
  );
  return (
    <>
      {pieces.map(({ piece: { name, component: Piece }, own }) =>
        own ? (
          <Piece key={name} />
        ) : (
          <Suspense key={name} fallback={null}>
            <Piece />
          </Suspense>
        ),
      )}
    </>
  );
}
