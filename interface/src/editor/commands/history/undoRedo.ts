import { defineCommand } from "../command";
import { fixedArgs, isCtrlChord, onTheDocument, type KeyChord, type KeySituation } from "../keys/keyBinding";

// Undo and redo move between the history's steps instead of recording one. A step that would
// change a locked page is refused by the history itself, with the page-locked status.

// A tool that keeps its own history takes the same keys; a field keeps its own undo.
const pageHistoryKey = (at: KeySituation) => onTheDocument(at) && !at.toolKeepsOwnHistory;

export const undo = defineCommand({
  name: "undo",
  labelKey: "editor.header.undo",
  history: "none",
  enabled: (state) => state.canUndo,
  keys: [
    {
      test: (press: KeyChord, at) => pageHistoryKey(at) && isCtrlChord(press, "z", false),
      args: fixedArgs(),
      keepsDefault: true,
    },
  ],
  run: (store): boolean => store.history.undo(),
});

export const redo = defineCommand({
  name: "redo",
  labelKey: "editor.header.redo",
  history: "none",
  enabled: (state) => state.canRedo,
  keys: [
    {
      test: (press: KeyChord, at) => pageHistoryKey(at) && (isCtrlChord(press, "z", true) || isCtrlChord(press, "y")),
      args: fixedArgs(),
      keepsDefault: true,
    },
  ],
  run: (store): boolean => store.history.redo(),
});
