// The layers panel fed from the editor context: every action runs an editor command, so page
// locks, undo steps and status messages are the registry's and the store's.

import { useEditor } from "../editor/context/EditorContext";
import { LayersPanel } from "./LayersPanel";

export function LayersToolPanel() {
  const { editor, resolveLayerSrc } = useEditor();
  return (
    <LayersPanel
      layers={editor.page.layers}
      selectedId={editor.selectedId}
      selectedIds={editor.selectedIds}
      resolveSrc={resolveLayerSrc}
      onSelect={(id) => editor.run("selectLayer", id)}
      onToggleSelect={(id) => editor.run("toggleSelectedLayer", id)}
      onReorder={(id, index) => editor.run("reorderLayer", id, index)}
      onMove={(id, move) => editor.run("moveLayerOrder", id, move)}
      onRemove={(id) => editor.run("removeLayer", id)}
      onLockedChange={(id, locked) => editor.run("setLayerLocked", id, locked)}
      onHiddenChange={(id, hidden) => editor.run("setLayerHidden", id, hidden)}
    />
  );
}
