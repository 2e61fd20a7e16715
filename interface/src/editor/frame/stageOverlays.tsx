// The stage's own overlays, drawn among the features' at their ranks: the selected layers' handles
// and the guides of a running snap.

import { useCallback, useMemo } from "react";
import type { Layer } from "../../document/schema";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { shallowEqual, useEditorValue } from "../context/EditorContext";
import { AlignGuides } from "../stage/AlignGuides";
import { LayerHandles } from "../stage/LayerHandles";
import { STAGE_OVERLAY_RANKS, type StagePiece } from "../stage/stagePieces";

/** The handles of every selected layer that shows; a layer in crop mode shows its crop view instead. */
function SelectedLayerHandles() {
  const {
    layers,
    selectedIds,
    zoom,
    images,
    duplicateLayer,
    removeLayer,
    handleDown,
    enterCrop,
    croppingLayerId,
    uniformStretch,
    buttonsHidden,
  } = useEditorValue(
    ({ editor, canvas }) => ({
      layers: editor.page.layers,
      selectedIds: editor.selectedIds,
      zoom: editor.project.editor.zoom,
      images: editor.pageAssets.images,
      duplicateLayer: editor.duplicateLayer,
      removeLayer: editor.removeLayer,
      handleDown: canvas.stageTool.handleDown,
      enterCrop: canvas.stageTool.enterCrop,
      croppingLayerId: canvas.stageTool.view.croppingLayerId,
      uniformStretch: canvas.stageTool.view.uniformStretch,
      buttonsHidden: canvas.stageTool.view.layerButtonsHidden,
    }),
    shallowEqual,
  );
  const { layerViews } = useEditorAssembly();
  const onDuplicate = useCallback((layer: Layer) => duplicateLayer(layer), [duplicateLayer]);
  const onRemove = useCallback((layer: Layer) => removeLayer(layer.id), [removeLayer]);
  return useMemo(() => {
    const shown = layers.filter(
      (layer) => selectedIds.includes(layer.id) && !layer.hidden && layer.id !== croppingLayerId,
    );
    const frameOnly = selectedIds.length > 1;
    const Extras = layerViews.handleExtras;
    return shown.map((layer) => (
      <LayerHandles
        key={layer.id}
        layer={layer}
        zoom={zoom}
        frameOnly={frameOnly}
        canCrop={layer.type === "image" && images.has(layer.id)}
        uniformStretch={uniformStretch}
        textView={layerViews.text}
        onHandleDown={handleDown}
        onDuplicate={onDuplicate}
        onRemove={onRemove}
        onCrop={enterCrop}
        hideButtons={buttonsHidden}
      >
        {Extras && !frameOnly ? <Extras layer={layer} zoom={zoom} /> : null}
      </LayerHandles>
    ));
  }, [
    layers,
    selectedIds,
    croppingLayerId,
    zoom,
    images,
    uniformStretch,
    layerViews.text,
    layerViews.handleExtras,
    buttonsHidden,
    handleDown,
    onDuplicate,
    onRemove,
    enterCrop,
  ]);
}

function SnapGuides() {
  const { guides, zoom, canvas } = useEditorValue(
    ({ editor, canvas }) => ({
      guides: canvas.stageTool.view.guides,
      zoom: editor.project.editor.zoom,
      canvas: editor.page.canvas,
    }),
    shallowEqual,
  );
  return <AlignGuides guides={guides} zoom={zoom} canvas={canvas} />;
}

export const CORE_STAGE_OVERLAYS: readonly StagePiece[] = [
  { name: "layer handles", rank: STAGE_OVERLAY_RANKS.layerHandles, component: SelectedLayerHandles },
  { name: "snap guides", rank: STAGE_OVERLAY_RANKS.snapGuides, component: SnapGuides },
];
