// The frame's own controls: folding the tool panel, the mosaic tool's mode and own history, the
// guided tour and the spread preview.

import type { EditorContext } from "../../context/EditorContext";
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
  enabled: ({ canvas }) => canvas.mosaic.canUndo,
  keys: [{ test: (press, at) => mosaicHistoryKey(at) && isCtrlChord(press, "z", false), args: fixedArgs() }],
  run: ({ canvas }) => canvas.mosaic.undo(),
});

export const redoMosaic = defineContextCommand({
  name: "redoMosaic",
  labelKey: "editor.header.redo",
  enabled: ({ canvas }) => canvas.mosaic.canRedo,
  keys: [
    {
      test: (press, at) => mosaicHistoryKey(at) && (isCtrlChord(press, "z", true) || isCtrlChord(press, "y")),
      args: fixedArgs(),
    },
  ],
  run: ({ canvas }) => canvas.mosaic.redo(),
});

export const restartTutorial = defineContextCommand({
  name: "restartTutorial",
  labelKey: "editor.header.tutorial",
  run: ({ tutorial }) => tutorial.restart(),
});

export const openSpreadPreview = defineContextCommand({
  name: "openSpreadPreview",
  labelKey: "editor.header.preview",
  run: ({ dialogs }) => dialogs.setSpreadOpen(true),
});

// The header's history buttons follow the mosaic tool's own history while that tool is chosen; the
// page history is not undone from there.
const inMosaic = ({ tool }: EditorContext) => tool.tool === "mosaic";

export const undoInTool = defineContextCommand({
  name: "undoInTool",
  labelKey: "editor.header.undo",
  enabled: (context) => (inMosaic(context) ? context.canvas.mosaic.canUndo : context.editor.isEnabled("undo")),
  run: (context) => (inMosaic(context) ? context.canvas.mosaic.undo() : void context.editor.run("undo")),
});

export const redoInTool = defineContextCommand({
  name: "redoInTool",
  labelKey: "editor.header.redo",
  enabled: (context) => (inMosaic(context) ? context.canvas.mosaic.canRedo : context.editor.isEnabled("redo")),
  run: (context) => (inMosaic(context) ? context.canvas.mosaic.redo() : void context.editor.run("redo")),
});
