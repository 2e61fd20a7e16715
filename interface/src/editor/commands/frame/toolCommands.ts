// The tool column's commands: folding the tool panel and the mosaic tool's mode and own history.

import { defineContextCommand } from "../contextCommand";
import { fixedArgs, isCtrlChord, isPlainKey, onTheDocument } from "../keys/keyBinding";

export const togglePanel = defineContextCommand({
  name: "togglePanel",
  labelKey: ({ tool }) => (tool.panelCollapsed ? "editor.panel.expand" : "editor.panel.collapse"),
  // Not from a field; behind an overlay it changes nothing of the document.
  keys: [{ test: (press, at) => !at.inField && isCtrlChord(press, "/"), args: fixedArgs() }],
  run: ({ tool }) => tool.togglePanel(),
});

export const toggleMosaicMode = defineContextCommand({
  name: "toggleMosaicMode",
  labelKey: null,
  keys: [
    {
      test: (press, at) => onTheDocument(at) && !at.menuOpen && at.tool === "mosaic" && isPlainKey(press, "Escape"),
      args: fixedArgs(),
      keepsDefault: true,
    },
  ],
  run: ({ tool }) => tool.setMosaicMode(!tool.mosaicSelectMode),
});

// The mosaic tool's sliders and boxes keep the focus after a click, and its history keys still
// belong to the tool there; a text field's do not.
const mosaicHistoryKey = (at: { tool: string; inTextField: boolean; modalOpen: boolean }) =>
  at.tool === "mosaic" && !at.inTextField && !at.modalOpen;

export const undoMosaic = defineContextCommand({
  name: "undoMosaic",
  labelKey: "editor.header.undo",
  keys: [{ test: (press, at) => mosaicHistoryKey(at) && isCtrlChord(press, "z", false), args: fixedArgs() }],
  run: ({ canvas }) => canvas.mosaic.undo(),
});

export const redoMosaic = defineContextCommand({
  name: "redoMosaic",
  labelKey: "editor.header.redo",
  keys: [
    {
      test: (press, at) => mosaicHistoryKey(at) && (isCtrlChord(press, "z", true) || isCtrlChord(press, "y")),
      args: fixedArgs(),
    },
  ],
  run: ({ canvas }) => canvas.mosaic.redo(),
});
