// The layers panel fed from the editor context: every action runs an editor command, so page
// locks, undo steps and status messages are the registry's and the store's.

import { shallowEqual, useCurrentEditor, useEditorValue } from "../editor/context/EditorContext";
import { LayersPanel } from "./LayersPanel";

export function LayersToolPanel() {
  const { layers, selectedId, selectedIds, resolveLayerSrc } = useEditorValue(
    ({ editor, resolveLayerSrc }) => ({
      layers: editor.page.layers,
      selectedId: editor.selectedId,
      selectedIds: editor.selectedIds,
      resolveLayerSrc,
    }),
    shallowEqual,
  );
  const currentEditor = useCurrentEditor();
  // Each action runs on the editor as it is when it happens.
  const run = () => currentEditor().editor.run;
  return (
    <LayersPanel
      layers={layers}
      selectedId={selectedId}
      selectedIds={selectedIds}
      resolveSrc={resolveLayerSrc}
      onSelect={(id) => run()("selectLayer", id)}
      onToggleSelect={(id) => run()("toggleSelectedLayer", id)}
      onReorder={(id, index) => run()("reorderLayer", id, index)}
      onMove={(id, move) => run()("moveLayerOrder", id, move)}
      onRemove={(id) => run()("removeLayer", id)}
      onLockedChange={(id, locked) => run()("setLayerLocked", id, locked)}
      onHiddenChange={(id, hidden) => run()("setLayerHidden", id, hidden)}
    />
  );
}
