// The layers panel fed from the editor context: every action is an operation of the editor store,
// so page locks, undo steps and status messages are the store's.

import { useMemo } from "react";
import { useEditor, type EditorContext } from "../context/EditorContext";
import { LayersPanel } from "./LayersPanel";
import { storedImageSource, type LayerSourceResolver } from "./storedImageSource";

/** The editor's picture sources, once the lettering provides them; stored images stand in until then. */
interface LayerSourceMember {
  resolveLayerSrc?: LayerSourceResolver;
}

export function LayersToolPanel() {
  const { editor, resolveLayerSrc } = useEditor() as EditorContext & LayerSourceMember;
  const images = editor.pageAssets.images;
  const storedImages = useMemo(() => storedImageSource(images), [images]);
  return (
    <LayersPanel
      layers={editor.page.layers}
      selectedId={editor.selectedId}
      selectedIds={editor.selectedIds}
      resolveSrc={resolveLayerSrc ?? storedImages}
      onSelect={editor.selectLayer}
      onToggleSelect={editor.toggleSelectedLayer}
      onReorder={editor.reorderLayer}
      onMove={editor.moveLayerOrder}
      onRemove={editor.removeLayer}
      onLockedChange={editor.setLayerLocked}
      onHiddenChange={editor.setLayerHidden}
    />
  );
}
