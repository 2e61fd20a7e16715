import { defineCommand } from "../command";

/** Adds the layer to the selection, or takes it out; the text form stays. */
export const toggleSelectedLayer = defineCommand({
  name: "toggleSelectedLayer",
  labelKey: null,
  history: "none",
  run(store, id: string): void {
    const { selectedIds } = store.getState();
    store.setSelection(
      selectedIds.includes(id) ? selectedIds.filter((selected) => selected !== id) : [...selectedIds, id],
    );
  },
});
