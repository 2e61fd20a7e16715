// The mosaic tool's controls on the frame: Escape between painting and selecting, and the tool's
// own history, which the header's undo and redo follow while the tool is chosen.
import type { EditorContext } from "../editor/context/EditorContext";
import { defineContextCommand } from "../editor/commands/contextCommand";
import type { ToolHistorySource } from "../editor/commands/frame/toolHistory";
import { fixedArgs, isCtrlChord, isPlainKey, onTheDocument } from "../editor/commands/keys/keyBinding";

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
  run: ({ mosaic }) => mosaic.setSelectMode(!mosaic.selectMode),
});

// The mosaic tool's sliders and boxes keep the focus after a click, and its history keys still
// belong to the tool there; a text field's do not.
const mosaicHistoryKey = (at: { tool: string; inTextField: boolean; modalOpen: boolean }) =>
  at.tool === "mosaic" && !at.inTextField && !at.modalOpen;

export const undoMosaic = defineContextCommand({
  name: "undoMosaic",
  labelKey: "editor.header.undo",
  enabled: ({ mosaic }) => mosaic.canUndo,
  keys: [{ test: (press, at) => mosaicHistoryKey(at) && isCtrlChord(press, "z", false), args: fixedArgs() }],
  run: ({ mosaic }) => mosaic.undo(),
});

export const redoMosaic = defineContextCommand({
  name: "redoMosaic",
  labelKey: "editor.header.redo",
  enabled: ({ mosaic }) => mosaic.canRedo,
  keys: [
    {
      test: (press, at) => mosaicHistoryKey(at) && (isCtrlChord(press, "z", true) || isCtrlChord(press, "y")),
      args: fixedArgs(),
    },
  ],
  run: ({ mosaic }) => mosaic.redo(),
});

export const MOSAIC_FRAME_COMMANDS = [toggleMosaicMode, undoMosaic, redoMosaic];

/** The header's history buttons step the tool's strokes, not the page's history. */
export const MOSAIC_TOOL_HISTORY: ToolHistorySource = {
  tool: "mosaic",
  history: ({ mosaic }: EditorContext) => mosaic,
};
