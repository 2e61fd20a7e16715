import type { Layer } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";

/**
 * Writes new geometry records of layers of the active page, matched by id (a layer no longer on the
 * page is skipped). The stage's gestures send one call per pointer move; all calls until the
 * history's endGesture make one undo step.
 */
export const transformLayers = defineCommand({
  name: "transformLayers",
  labelKey: null,
  history: "gesture",
  editsPage: (state, _records: readonly Layer[]) => state.page,
  run(store, records: readonly Layer[]): boolean {
    const byId = new Map(records.map((record) => [record.id, record]));
    return store.setLayers((layers) => {
      let changed = false;
      const next = layers.map((layer) => {
        const record = byId.get(layer.id);
        if (!record || record === layer) return layer;
        changed = true;
        return record;
      });
      return changed ? next : layers;
    });
  },
});
