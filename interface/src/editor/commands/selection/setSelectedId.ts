import { defineCommand } from "../command";

/** Null empties the layer selection; an id makes that layer the only selected one. */
export const setSelectedId = defineCommand({
  name: "setSelectedId",
  labelKey: null,
  history: "none",
  run(store, id: string | null): void {
    store.setSelection(id === null ? [] : [id]);
  },
});
