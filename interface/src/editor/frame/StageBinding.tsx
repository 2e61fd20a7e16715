import { useCallback, useMemo, type ReactNode } from "react";
import type { Layer } from "../../document/schema";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { AlignGuides } from "../stage/AlignGuides";
import { LayerCropView } from "../stage/LayerCropView";
import { LayerHandles } from "../stage/LayerHandles";
import { PanelControls } from "../stage/PanelControls";
import { PanelCropOverlay } from "../stage/PanelCropOverlay";
import { hasPanelImage } from "../../panels/coverFit";
import { TextGhost } from "../../lettering/text";
import { TemplateView } from "../../panels/TemplateView";
import { PanelEditLayer } from "../../panels/PanelEditLayer";
import { StageBackground } from "../../pictures/StageBackground";
import { useNearbyPreviews } from "../../pictures/previews";
import { shallowEqual, useEditorValue } from "../context/EditorContext";
import { EditorStage } from "../stage/EditorStage";
import type { EditorContext } from "../context/EditorContext";
import type { StageSlots } from "../stage/StageViewport";
import { MosaicOverlay } from "../../mosaic/MosaicOverlay";
import { MosaicPaintSurface } from "../../mosaic/MosaicPaintSurface";

function pickStageEditor(editor: EditorContext["editor"]) {
  const { page, pageAssets, selectedIds, setSelectedId, duplicateLayer, removeLayer, run } = editor;
  return {
    page,
    pageAssets,
    selectedIds,
    setSelectedId,
    duplicateLayer,
    removeLayer,
    run,
    zoom: editor.project.editor.zoom,
  };
}

function pickStageCanvas(canvas: EditorContext["canvas"]) {
  const { textGhost, dragPanelId, stageTool, panelEdit, mosaic, mosaicPainting, canCopyPanel } = canvas;
  const { editMode, gutters, gutterWidthPx, handleDown, handleDoubleClick, openMenu } = panelEdit;
  const { setOverlayCanvas, beginStroke, moveStroke, endStroke, tool, noriSize, brushSize } = mosaic;
  return {
    textGhost,
    dragPanelId,
    stageTool,
    panelEdit: { editMode, gutters, gutterWidthPx, handleDown, handleDoubleClick, openMenu },
    mosaic: { setOverlayCanvas, beginStroke, moveStroke, endStroke, tool, noriSize, brushSize },
    mosaicPainting,
    canCopyPanel,
  };
}

type StageInputs = {
  editor: ReturnType<typeof pickStageEditor>;
  canvas: ReturnType<typeof pickStageCanvas>;
} & Record<string, unknown>;

function sameStageInputs(a: StageInputs, b: StageInputs): boolean {
  const { editor: ae, canvas: ac, ...restA } = a;
  const { editor: be, canvas: bc, ...restB } = b;
  const { panelEdit: ap, mosaic: am, ...canvasA } = ac;
  const { panelEdit: bp, mosaic: bm, ...canvasB } = bc;
  return (
    shallowEqual(restA, restB) &&
    shallowEqual(ae, be) &&
    shallowEqual(canvasA, canvasB) &&
    shallowEqual(ap, bp) &&
    shallowEqual(am, bm)
  );
}

/** Makes the neighbouring pages' previews ahead; renders nothing, so the stage does not render with it. */
function NearbyPreviews() {
  const { pages, pageId, pageAssetsFor, zoom } = useEditorValue(
    ({ editor, pageAssetsFor }) => ({
      pages: editor.project.pages,
      pageId: editor.page.id,
      pageAssetsFor,
      zoom: editor.project.editor.zoom,
    }),
    shallowEqual,
  );
  useNearbyPreviews(pages, pageId, pageAssetsFor, zoom);
  return null;
}

/** The stage, with what the canvas controller, the selection and the dialogs add to it. */
export function StageBinding() {
  // What the stage shows and the handlers it passes on; the whole members are rebuilt with changes
  // that the stage does not show.
  const { editor, canvas, openLayerMenu, selectedPanelId, setSelectedPanelId, commands, background, refs } =
    useEditorValue(
      ({ editor, canvas, dialogs, selection, template, background, refs }) => ({
        editor: pickStageEditor(editor),
        canvas: pickStageCanvas(canvas),
        openLayerMenu: dialogs.openLayerMenu,
        selectedPanelId: selection.selectedPanelId,
        setSelectedPanelId: selection.setSelectedPanelId,
        commands: template,
        background: background.backgroundTemplate,
        refs,
      }),
      sameStageInputs,
    );
  const { choosePanelImage, chooseImage } = commands;
  const { setSelectedId } = editor;
  const clearPanel = useCallback(() => setSelectedPanelId(null), [setSelectedPanelId]);
  const selectPanel = useCallback(
    (panelId: string) => {
      setSelectedId(null);
      setSelectedPanelId(panelId);
    },
    [setSelectedId, setSelectedPanelId],
  );
  const { textGhost, dragPanelId, stageTool, panelEdit } = canvas;
  const { editMode, gutters, gutterWidthPx, handleDown: editHandleDown, handleDoubleClick, openMenu } = panelEdit;
  const { layerViews } = useEditorAssembly();
  const { page, pageAssets } = editor;
  const pageCanvas = page.canvas;
  const { zoom } = editor;
  const images = pageAssets.images;
  const panelImage = useCallback((panelId: string) => images.get(panelId)?.previewUrl, [images]);

  const { template, locked } = page;
  const panels = useMemo(
    () =>
      template ? (
        <TemplateView
          editMode={editMode}
          onPanelContextMenu={openMenu}
          editLayer={
            editMode ? (
              <PanelEditLayer
                template={template}
                canvas={pageCanvas}
                zoom={zoom}
                selectedPanelId={selectedPanelId}
                gutters={gutters}
                gutterWidthPx={gutterWidthPx}
                onHandleDown={editHandleDown}
                onHandleDoubleClick={handleDoubleClick}
              />
            ) : undefined
          }
          template={template}
          canvas={pageCanvas}
          zoom={zoom}
          locked={locked === true}
          selectedPanelId={selectedPanelId}
          dropTargetId={dragPanelId}
          imageSrc={panelImage}
          onSelectPanel={selectPanel}
          onChoosePanelImage={choosePanelImage}
        />
      ) : undefined,
    [
      template,
      pageCanvas,
      zoom,
      locked,
      selectedPanelId,
      dragPanelId,
      panelImage,
      selectPanel,
      choosePanelImage,
      editMode,
      openMenu,
      gutters,
      gutterWidthPx,
      editHandleDown,
      handleDoubleClick,
    ],
  );

  const backgroundUrl = pageAssets.background?.previewUrl;
  const backgroundTemplate = background;
  const backgroundPanel = useMemo(
    () =>
      backgroundTemplate && backgroundUrl ? (
        <StageBackground
          template={backgroundTemplate}
          src={backgroundUrl}
          zoom={zoom}
          selected={selectedPanelId === backgroundTemplate.panels[0]?.id}
          onSelect={selectPanel}
        />
      ) : undefined,
    [backgroundTemplate, backgroundUrl, zoom, selectedPanelId, selectPanel],
  );

  const { view, handleDown, cropHandleDown, enterCrop, exitCrop } = stageTool;
  const { croppingLayerId, guides, uniformStretch } = view;
  const tailDragging = view.claimant === "tailHandle";
  const { selectedIds, duplicateLayer, removeLayer } = editor;
  const layers = page.layers;
  const onDuplicate = useCallback((layer: Layer) => duplicateLayer(layer), [duplicateLayer]);
  const onRemove = useCallback((layer: Layer) => removeLayer(layer.id), [removeLayer]);

  const handles = useMemo(() => {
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
        hideButtons={tailDragging}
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
    tailDragging,
    handleDown,
    onDuplicate,
    onRemove,
    enterCrop,
  ]);

  const cropped = croppingLayerId ? layers.find((layer) => layer.id === croppingLayerId) : undefined;
  const croppedSrc = cropped?.type === "image" ? images.get(cropped.id)?.previewUrl : undefined;
  const layerCrop =
    cropped?.type === "image" && croppedSrc ? (
      <LayerCropView layer={cropped} src={croppedSrc} zoom={zoom} onHandleDown={cropHandleDown} onDone={exitCrop} />
    ) : undefined;

  // The mosaic shows on every page and with every tool; it is painted only while the tool paints.
  const { mosaic, mosaicPainting } = canvas;
  const { setOverlayCanvas, beginStroke, moveStroke, endStroke } = mosaic;
  const mosaicOverlay = useMemo(
    () => <MosaicOverlay canvas={pageCanvas} zoom={zoom} setCanvas={setOverlayCanvas} />,
    [pageCanvas, zoom, setOverlayCanvas],
  );
  const strokes = useMemo(() => ({ beginStroke, moveStroke, endStroke }), [beginStroke, moveStroke, endStroke]);
  const mosaicSurface = mosaicPainting ? (
    <MosaicPaintSurface
      tool={stageTool.tool}
      strokes={strokes}
      subTool={mosaic.tool}
      size={mosaic.tool === "nori" ? mosaic.noriSize : mosaic.brushSize}
      zoom={zoom}
      stageRef={refs.stageRef}
    />
  ) : undefined;
  // The selected panel's picture: its handle box, or its crop view in crop mode.
  const { panelHandleDown, panelCropHandleDown, enterPanelCrop, exitPanelCrop } = stageTool;
  const { croppingPanelId } = view;
  const { canCopyPanel } = canvas;
  const { run } = editor;
  const pictureTemplate = template ?? backgroundTemplate;
  const selectedPanel = selectedPanelId
    ? pictureTemplate?.panels.find((panel) => panel.id === selectedPanelId)
    : undefined;
  const onCopyPanel = useCallback((panelId: string) => run("copyPanelImage", panelId), [run]);
  const onRemovePicture = useCallback(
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
  const pictureControls = useMemo(() => {
    // Panel editing moves the slots themselves; their pictures' controls stand aside meanwhile.
    if (editMode || !selectedPanel || !hasPanelImage(selectedPanel)) return undefined;
    if (template && croppingPanelId === selectedPanel.id) {
      const src = images.get(selectedPanel.id)?.previewUrl;
      return src ? (
        <PanelCropOverlay
          panel={selectedPanel}
          src={src}
          zoom={zoom}
          onHandleDown={panelCropHandleDown}
          onDone={exitPanelCrop}
        />
      ) : undefined;
    }
    return (
      <PanelControls
        panel={selectedPanel}
        canvas={pageCanvas}
        zoom={zoom}
        anchor={template ? "panel" : "image"}
        background={!template}
        locked={locked === true}
        canCopy={canCopyPanel}
        uniformStretch={uniformStretch && view.claimant === "panelGesture"}
        onHandleDown={panelHandleDown}
        onCopy={onCopyPanel}
        onCrop={enterPanelCrop}
        onRemove={onRemovePicture}
      />
    );
  }, [
    editMode,
    selectedPanel,
    template,
    croppingPanelId,
    images,
    zoom,
    pageCanvas,
    locked,
    canCopyPanel,
    uniformStretch,
    view.claimant,
    panelHandleDown,
    panelCropHandleDown,
    exitPanelCrop,
    enterPanelCrop,
    onCopyPanel,
    onRemovePicture,
  ]);

  // Presses on panel pictures are seen before the slots' own, which select the panel.
  const { panelPressCapture } = stageTool;
  const pictureZone = (content: ReactNode) =>
    content ? (
      // While panel editing is on, pressing a panel does not move its picture.
      <div className="tvk-panel-picture-zone" onPointerDownCapture={editMode ? undefined : panelPressCapture}>
        {content}
      </div>
    ) : undefined;
  const slots = useMemo<StageSlots>(
    () => ({
      panels: pictureZone(panels),
      backgroundPanel: pictureZone(backgroundPanel),
      handles: (
        <>
          {pictureControls}
          {handles}
        </>
      ),
      layerCrop,
      snapGuides: <AlignGuides guides={guides} zoom={zoom} canvas={pageCanvas} />,
      textGhost: textGhost ? <TextGhost form={textGhost} canvas={pageCanvas} zoom={zoom} /> : undefined,
      mosaicOverlay,
      mosaicSurface,
    }),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- pictureZone is rebuilt each render from editMode and panelPressCapture, listed instead
    [
      panels,
      backgroundPanel,
      pictureControls,
      handles,
      layerCrop,
      guides,
      textGhost,
      pageCanvas,
      zoom,
      panelPressCapture,
      editMode,
      mosaicOverlay,
      mosaicSurface,
    ],
  );
  return (
    <>
      <NearbyPreviews />
      <EditorStage
        dragPanelId={dragPanelId}
        onLayerContextMenu={openLayerMenu}
        onDeselect={clearPanel}
        onChooseBackground={chooseImage}
        slots={slots}
        pointer={stageTool}
        croppingLayerId={croppingLayerId}
      />
    </>
  );
}
