import { defineCommand } from "../command";
import { fixedArgs, isPlainKey, layersFree, onTheDocument } from "../keys/keyBinding";

/** Null empties the layer selection; an id makes that layer the only selected one. */
export const setSelectedId = defineCommand({
  name: "setSelectedId",
  labelKey: null,
  history: "none",
  keys: [
    {
      // An open menu's Escape is the menu's.
      test: (press, at) => onTheDocument(at) && !at.menuOpen && layersFree(at) && isPlainKey(press, "Escape"),
      args: fixedArgs<[string | null]>(null),
      keepsDefault: true,
    },
  ],
  run(store, id: string | null): void {
    store.setSelection(id === null ? [] : [id]);
  },
});
