// The frame's own commands: files, the tool panel, the mosaic tool's mode and history, the tour and
// the spread preview.
import type { AnyContextCommand } from "../contextCommand";
import { exportAllPages, exportImage, open, save, startNewProject } from "./fileCommands";
import {
  openSpreadPreview,
  redoInTool,
  redoMosaic,
  restartTutorial,
  toggleMosaicMode,
  togglePanel,
  undoInTool,
  undoMosaic,
} from "./toolCommands";

export const CORE_FRAME_COMMANDS: readonly AnyContextCommand[] = [
  save,
  open,
  exportImage,
  exportAllPages,
  startNewProject,
  togglePanel,
  toggleMosaicMode,
  undoMosaic,
  redoMosaic,
  undoInTool,
  redoInTool,
  restartTutorial,
  openSpreadPreview,
];
