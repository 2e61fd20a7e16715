// The layers panel fed from the editor context: every action is an operation of the editor store,
// so page locks, undo steps and status messages are the store's.

import { useEditor } from "../context/EditorContext";
import { LayersPanel } from "./LayersPanel";

export function LayersToolPanel() {
  const { editor, resolveLayerSrc } = useEditor();
  return (
    <LayersPanel
      layers={editor.page.layers}
      selectedId={editor.selectedId}
      selectedIds={editor.selectedIds}
      resolveSrc={resolveLayerSrc}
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
