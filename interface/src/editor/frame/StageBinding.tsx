// The stage with what the features draw on it: their stage layers under the page's layers, their
// overlays and the stage's own over them, each in the assembled drawing order.

import { useCallback, useMemo } from "react";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { shallowEqual, useCurrentEditor, useEditorValue } from "../context/EditorContext";
import { EditorStage } from "../stage/EditorStage";
import type { StageSlots } from "../stage/StageViewport";
import { STAGE_OVERLAY_RANKS, type StagePiece } from "../stage/stagePieces";
import { CORE_STAGE_OVERLAYS } from "./stageOverlays";

const drawn = (pieces: readonly StagePiece[]) => pieces.map(({ name, component: Piece }) => <Piece key={name} />);

export function StageBinding() {
  const { openLayerMenu, setSelectedPanelId, stageTool } = useEditorValue(
    ({ canvas, dialogs, selection }) => ({
      openLayerMenu: dialogs.openLayerMenu,
      setSelectedPanelId: selection.setSelectedPanelId,
      stageTool: canvas.stageTool,
    }),
    shallowEqual,
  );
  const clearPanel = useCallback(() => setSelectedPanelId(null), [setSelectedPanelId]);
  const { stageLayers, stageOverlays, emptyPageAction } = useEditorAssembly();
  const current = useCurrentEditor();
  const onEmptyPage = useMemo(
    () => (emptyPageAction ? () => emptyPageAction(current()) : undefined),
    [emptyPageAction, current],
  );
  const { tool, view } = stageTool;

  const slots = useMemo<StageSlots>(() => {
    // The features' ranks were checked against the stage's own when the editor was assembled.
    const overlays = [...CORE_STAGE_OVERLAYS, ...stageOverlays].sort((a, b) => a.rank - b.rank);
    const underGuides = overlays.filter((piece) => piece.rank < STAGE_OVERLAY_RANKS.printGuides);
    const overGuides = overlays.filter((piece) => piece.rank > STAGE_OVERLAY_RANKS.printGuides);
    return {
      // Presses on the page's ground are offered to the features first (a panel's picture starts to
      // move), then to the ground's own elements (which select the panel).
      underLayers: (
        <div className="tvk-stage-ground" onPointerDownCapture={tool.groundPress}>
          {drawn(stageLayers)}
        </div>
      ),
      overLayers: <>{drawn(underGuides)}</>,
      overGuides: <>{drawn(overGuides)}</>,
    };
  }, [stageLayers, stageOverlays, tool]);

  return (
    <EditorStage
      onLayerContextMenu={openLayerMenu}
      onDeselect={clearPanel}
      onChooseBackground={onEmptyPage}
      slots={slots}
      pointer={stageTool}
      croppingLayerId={view.croppingLayerId}
    />
  );
}
