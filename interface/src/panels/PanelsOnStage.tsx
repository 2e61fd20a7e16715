// The page's panels on the stage: the template view with its pictures, and the edit layer over it
// while panel editing is on.

import { useCallback, useMemo } from "react";
import { shallowEqual, useEditorValue } from "../editor/context/EditorContext";
import type { StagePiece } from "../editor/stage/stagePieces";
import { PanelEditLayer } from "./PanelEditLayer";
import { TemplateView } from "./TemplateView";

function PanelsOnStage() {
  const {
    template,
    pageCanvas,
    zoom,
    locked,
    images,
    setSelectedId,
    selectedPanelId,
    setSelectedPanelId,
    dragPanelId,
    choosePanelImage,
    editMode,
    gutters,
    gutterWidthPx,
    handleDown,
    handleDoubleClick,
    openMenu,
  } = useEditorValue(
    ({ editor, selection, panelEdit, panelTargets, template }) => ({
      template: editor.page.template,
      pageCanvas: editor.page.canvas,
      zoom: editor.project.editor.zoom,
      locked: editor.page.locked === true,
      images: editor.pageAssets.images,
      setSelectedId: editor.setSelectedId,
      selectedPanelId: selection.selectedPanelId,
      setSelectedPanelId: selection.setSelectedPanelId,
      dragPanelId: panelTargets.dragPanelId,
      choosePanelImage: template.choosePanelImage,
      editMode: panelEdit.editMode,
      gutters: panelEdit.gutters,
      gutterWidthPx: panelEdit.gutterWidthPx,
      handleDown: panelEdit.handleDown,
      handleDoubleClick: panelEdit.handleDoubleClick,
      openMenu: panelEdit.openMenu,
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
  const panelImage = useCallback((panelId: string) => images.get(panelId)?.previewUrl, [images]);
  return useMemo(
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
                onHandleDown={handleDown}
                onHandleDoubleClick={handleDoubleClick}
              />
            ) : undefined
          }
          template={template}
          canvas={pageCanvas}
          zoom={zoom}
          locked={locked}
          selectedPanelId={selectedPanelId}
          dropTargetId={dragPanelId}
          imageSrc={panelImage}
          onSelectPanel={selectPanel}
          onChoosePanelImage={choosePanelImage}
        />
      ) : null,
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
      handleDown,
      handleDoubleClick,
    ],
  );
}

/** The page's ground on a page with a template. */
export const PANELS_STAGE_LAYER: StagePiece = { name: "panels", rank: 100, component: PanelsOnStage };
