import { useCallback, useMemo } from "react";
import { TextGhost } from "../../lettering/text";
import { TemplateView } from "../../panels/TemplateView";
import { StageBackground } from "../../pictures/StageBackground";
import { useEditor } from "../context/EditorContext";
import { EditorStage } from "../stage/EditorStage";
import type { StageSlots } from "../stage/StageViewport";

/** The stage, with what the canvas controller, the selection and the dialogs add to it. */
export function StageBinding() {
  const { editor, canvas, dialogs, selection, template: commands, background } = useEditor();
  const { choosePanelImage, chooseImage } = commands;
  const { selectedPanelId, setSelectedPanelId } = selection;
  const { setSelectedId } = editor;
  const clearPanel = useCallback(() => setSelectedPanelId(null), [setSelectedPanelId]);
  const selectPanel = useCallback(
    (panelId: string) => {
      setSelectedId(null);
      setSelectedPanelId(panelId);
    },
    [setSelectedId, setSelectedPanelId],
  );
  const { textGhost, dragPanelId } = canvas;
  const { page, pageAssets } = editor;
  const pageCanvas = page.canvas;
  const zoom = editor.project.editor.zoom;
  const images = pageAssets.images;
  const panelImage = useCallback((panelId: string) => images.get(panelId)?.previewUrl, [images]);

  const { template, locked } = page;
  const panels = useMemo(
    () =>
      template ? (
        <TemplateView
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
    [template, pageCanvas, zoom, locked, selectedPanelId, dragPanelId, panelImage, selectPanel, choosePanelImage],
  );

  const backgroundUrl = pageAssets.background?.previewUrl;
  const { backgroundTemplate } = background;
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

  const slots = useMemo<StageSlots>(
    () => ({ panels, backgroundPanel, textGhost: textGhost ? <TextGhost form={textGhost} canvas={pageCanvas} zoom={zoom} /> : undefined }),
    [panels, backgroundPanel, textGhost, pageCanvas, zoom],
  );
  return (
    <EditorStage
      dragPanelId={dragPanelId}
      onLayerContextMenu={dialogs.openLayerMenu}
      onDeselect={clearPanel}
      onChooseBackground={chooseImage}
      slots={slots}
    />
  );
}
