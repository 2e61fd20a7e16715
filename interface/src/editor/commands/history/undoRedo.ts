import { defineCommand } from "../command";

// Undo and redo move between the history's steps instead of recording one. A step that would
// change a locked page is refused by the history itself, with the page-locked status.

export const undo = defineCommand({
  name: "undo",
  labelKey: "editor.header.undo",
  history: "none",
  enabled: (state) => state.canUndo,
  run: (store): boolean => store.history.undo(),
});

export const redo = defineCommand({
  name: "redo",
  labelKey: "editor.header.redo",
  history: "none",
  enabled: (state) => state.canRedo,
  run: (store): boolean => store.history.redo(),
});
