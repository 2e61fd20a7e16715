// The frame's own commands: files, the tool panel and the mosaic tool's mode and history.
import type { AnyContextCommand } from "../contextCommand";
import { exportImage, open, save } from "./fileCommands";
import { redoMosaic, toggleMosaicMode, togglePanel, undoMosaic } from "./toolCommands";

export const CORE_FRAME_COMMANDS: readonly AnyContextCommand[] = [
  save,
  open,
  exportImage,
  togglePanel,
  toggleMosaicMode,
  undoMosaic,
  redoMosaic,
];
