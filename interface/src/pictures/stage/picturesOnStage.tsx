// Pictures on the stage: the page's background (on a page without template), a picture layer in
// crop mode, and the selected panel's picture with its handle box or its crop view.

import { useCallback, useEffect, useMemo } from "react";
import { shallowEqual, useCurrentEditor, useEditorValue } from "../../editor/context/EditorContext";
import { StageIllustration } from "../../editor/stage/StageViewport";
import type { StagePiece } from "../../editor/stage/stagePieces";
import { hasPanelImage } from "../../document/panelPictureFit";
import { usePreviewsAhead } from "../previews";
import { StageBackground } from "../StageBackground";
import { LayerCropView } from "./LayerCropView";
import { PanelControls } from "./PanelControls";
import { PanelCropOverlay } from "./PanelCropOverlay";
import { usePanelPictureTool } from "./usePanelPictureTool";

function BackgroundOnStage() {
  const { hasTemplate, src, backgroundTemplate, zoom, selectedPanelId, setSelectedId, setSelectedPanelId } =
    useEditorValue(
      ({ editor, background, selection }) => ({
        hasTemplate: editor.page.template !== undefined,
        src: editor.pageAssets.background?.previewUrl,
        backgroundTemplate: background.backgroundTemplate,
        zoom: editor.project.editor.zoom,
        selectedPanelId: selection.selectedPanelId,
        setSelectedId: editor.setSelectedId,
        setSelectedPanelId: selection.setSelectedPanelId,
      }),
      shallowEqual,
    );
  const selectPanel = useCallback(
    (panelId: string) => {
      setSelectedId(null);
      setSelectedPanelId(panelId);
    },
    [setSelectedId, setSelectedPanelId],
  );
  if (hasTemplate || !src) return null;
  // Until its size is known the background is a plain picture, which does not move.
  if (!backgroundTemplate) return <StageIllustration src={src} />;
  return (
    <StageBackground
      template={backgroundTemplate}
      src={src}
      zoom={zoom}
      selected={selectedPanelId === backgroundTemplate.panels[0]?.id}
      onSelect={selectPanel}
    />
  );
}

/** Makes the other pages' previews ahead; renders nothing, so the stage does not render with it. */
function PreviewsAhead() {
  const { pages, pageId, pageAssetsFor, zoom } = useEditorValue(
    ({ editor, pageAssetsFor }) => ({
      pages: editor.project.pages,
      pageId: editor.page.id,
      pageAssetsFor,
      zoom: editor.project.editor.zoom,
    }),
    shallowEqual,
  );
  usePreviewsAhead(pages, pageId, pageAssetsFor, zoom);
  return null;
}

function LayerCropOnStage() {
  const { layers, images, zoom, croppingLayerId, cropHandleDown, exitCrop } = useEditorValue(
    ({ editor, canvas }) => ({
      layers: editor.page.layers,
      images: editor.pageAssets.images,
      zoom: editor.project.editor.zoom,
      croppingLayerId: canvas.stageTool.view.croppingLayerId,
      cropHandleDown: canvas.stageTool.cropHandleDown,
      exitCrop: canvas.stageTool.exitCrop,
    }),
    shallowEqual,
  );
  const cropped = croppingLayerId ? layers.find((layer) => layer.id === croppingLayerId) : undefined;
  const src = cropped?.type === "image" ? images.get(cropped.id)?.previewUrl : undefined;
  if (cropped?.type !== "image" || !src) return null;
  return <LayerCropView layer={cropped} src={src} zoom={zoom} onHandleDown={cropHandleDown} onDone={exitCrop} />;
}

function PanelPictureOnStage() {
  const {
    getState,
    updatePanel,
    updateBackgroundTransform,
    history,
    run,
    refs,
    template,
    pageCanvas,
    zoom,
    locked,
    images,
    backgroundTemplate,
    selectedPanelId,
    setSelectedPanelId,
    stageTool,
    snapLines,
    croppingPanelId,
    uniformStretch,
    enterPanelCrop,
    exitPanelCrop,
    canCopyPanel,
    editMode,
    mosaicActive,
  } = useEditorValue(
    ({ editor, refs, background, selection, canvas, panelEdit, panelTargets, tool }) => ({
      getState: editor.getState,
      updatePanel: editor.updatePanel,
      updateBackgroundTransform: editor.updateBackgroundTransform,
      history: editor.history,
      run: editor.run,
      refs,
      template: editor.page.template,
      pageCanvas: editor.page.canvas,
      zoom: editor.project.editor.zoom,
      locked: editor.page.locked === true,
      images: editor.pageAssets.images,
      backgroundTemplate: background.backgroundTemplate,
      selectedPanelId: selection.selectedPanelId,
      setSelectedPanelId: selection.setSelectedPanelId,
      stageTool: canvas.stageTool.tool,
      snapLines: canvas.stageTool.snapLines,
      croppingPanelId: canvas.stageTool.view.croppingPanelId,
      // A proportional stretch of this picture shows the ratio-lock diagonal.
      uniformStretch: canvas.stageTool.view.uniformStretch && canvas.stageTool.view.claimant === "panelGesture",
      enterPanelCrop: canvas.stageTool.enterPanelCrop,
      exitPanelCrop: canvas.stageTool.exitPanelCrop,
      canCopyPanel: panelTargets.canCopyPanel,
      editMode: panelEdit.editMode,
      mosaicActive: tool.tool === "mosaic",
    }),
    shallowEqual,
  );
  const store = useMemo(
    () => ({ getState, updatePanel, updateBackgroundTransform, history }),
    [getState, updatePanel, updateBackgroundTransform, history],
  );
  // The gestures read the background and the selection as they are when they run.
  const current = useCurrentEditor();
  const currentBackground = useCallback(() => current().background.backgroundTemplate, [current]);
  const currentPanelId = useCallback(() => current().selection.selectedPanelId, [current]);
  const picture = usePanelPictureTool({
    store,
    refs,
    tool: stageTool,
    snapLines,
    backgroundTemplate: currentBackground,
    selectedPanelId: currentPanelId,
    editMode,
  });

  // A panel's crop mode ends by itself when the panel loses its picture or its selection.
  const croppedPanel = croppingPanelId ? template?.panels.find((panel) => panel.id === croppingPanelId) : undefined;
  const panelCropValid =
    croppedPanel?.imageFile !== undefined &&
    croppedPanel.imageWidth !== undefined &&
    selectedPanelId === croppingPanelId &&
    !mosaicActive;
  useEffect(() => {
    if (croppingPanelId !== null && !panelCropValid) stageTool.show({ croppingPanelId: null, guides: [] });
  }, [croppingPanelId, panelCropValid, stageTool]);

  const onCopy = useCallback((panelId: string) => run("copyPanelImage", panelId), [run]);
  const onRemove = useCallback(
    (panelId: string) => {
      if (template) {
        run("clearPanelImage", panelId);
        return;
      }
      setSelectedPanelId(null);
      run("clearBackground");
    },
    [template, run, setSelectedPanelId],
  );

  const pictureTemplate = template ?? backgroundTemplate;
  const selectedPanel = selectedPanelId
    ? pictureTemplate?.panels.find((panel) => panel.id === selectedPanelId)
    : undefined;
  // Panel editing moves the slots themselves; their pictures' controls stand aside meanwhile.
  if (editMode || !selectedPanel || !hasPanelImage(selectedPanel)) return null;
  if (template && croppingPanelId === selectedPanel.id) {
    const src = images.get(selectedPanel.id)?.previewUrl;
    return src ? (
      <PanelCropOverlay
        panel={selectedPanel}
        src={src}
        zoom={zoom}
        onHandleDown={picture.cropHandleDown}
        onDone={exitPanelCrop}
      />
    ) : null;
  }
  return (
    <PanelControls
      panel={selectedPanel}
      canvas={pageCanvas}
      zoom={zoom}
      anchor={template ? "panel" : "image"}
      background={!template}
      locked={locked}
      canCopy={canCopyPanel}
      uniformStretch={uniformStretch}
      onHandleDown={picture.handleDown}
      onCopy={onCopy}
      onCrop={enterPanelCrop}
      onRemove={onRemove}
    />
  );
}

export const PICTURES_STAGE_LAYERS: readonly StagePiece[] = [
  { name: "background", rank: 200, component: BackgroundOnStage },
  { name: "previews ahead", rank: 250, component: PreviewsAhead },
];

export const PICTURES_STAGE_OVERLAYS: readonly StagePiece[] = [
  { name: "layer crop", rank: 100, component: LayerCropOnStage },
  { name: "panel picture", rank: 200, component: PanelPictureOnStage },
];
