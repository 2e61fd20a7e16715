// The stage fed from the editor context: the active page, its images, the zoom and the selection.

import { useCallback } from "react";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { shallowEqual, useEditorValue } from "../context/EditorContext";
import { StageViewport, type StageViewportProps } from "./StageViewport";

/**
 * What the controllers of the canvas, selection and features add; each is optional until its
 * controller exists.
 */
export type EditorStageProps = Partial<
  Pick<
    StageViewportProps,
    | "resolveLayerSrc"
    | "pointer"
    | "croppingLayerId"
    | "slots"
    | "onLayerContextMenu"
    | "onChooseBackground"
    | "layerViews"
  >
> & {
  /** Runs with the stage's own deselection, e.g. to clear the panel selection. */
  onDeselect?: () => void;
};

export function EditorStage(props: EditorStageProps) {
  const { page, backgroundUrl, zoom, selectedIds, selectLayer, setZoom, refs, assetCategories, resolveLayerSrc } =
    useEditorValue(
      ({ editor, refs, registry, resolveLayerSrc }) => ({
        page: editor.page,
        backgroundUrl: editor.pageAssets.background?.previewUrl ?? null,
        zoom: editor.project.editor.zoom,
        selectedIds: editor.selectedIds,
        selectLayer: editor.selectLayer,
        setZoom: editor.setZoom,
        refs,
        assetCategories: registry.assetCategories,
        resolveLayerSrc,
      }),
      shallowEqual,
    );
  const { onDeselect: alsoDeselect } = props;
  const { layerViews } = useEditorAssembly();

  const onDeselect = useCallback(() => {
    selectLayer(null);
    alsoDeselect?.();
  }, [selectLayer, alsoDeselect]);

  return (
    <StageViewport
      canvas={page.canvas}
      locked={page.locked === true}
      backgroundColor={page.backgroundColor}
      template={page.template}
      backgroundUrl={backgroundUrl}
      layers={page.layers}
      zoom={zoom}
      selectedIds={selectedIds}
      resolveLayerSrc={resolveLayerSrc}
      assetCategories={assetCategories}
      stageRef={refs.stageRef}
      viewportRef={refs.viewportRef}
      onDeselect={onDeselect}
      onZoomChange={setZoom}
      onLayerContextMenu={props.onLayerContextMenu}
      onChooseBackground={props.onChooseBackground}
      pointer={props.pointer}
      croppingLayerId={props.croppingLayerId}
      slots={props.slots}
      layerViews={props.layerViews ?? layerViews}
    />
  );
}
