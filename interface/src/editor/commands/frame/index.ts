// The frame's own commands: files, the tool panel, the mosaic tool's mode and history, the tour and
// the spread preview, the zoom and the pack manager.
import type { AnyContextCommand } from "../contextCommand";
import { exportAllPages, exportImage, open, save, startNewProject } from "./fileCommands";
import { openPackManager } from "./packManager";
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
import { zoomIn, zoomOut, zoomToFit } from "./viewCommands";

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
  zoomIn,
  zoomOut,
  zoomToFit,
  openPackManager,
];
