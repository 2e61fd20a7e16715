// The one list of editor commands and the runner that every caller goes through. The runner holds
// the rules that are the same for every command: a call that would change a locked page is refused
// here, once, and the command's changes enter the history the way its mode says.

import { clearBubbleGradients } from "../../lettering/props/bubbleGradients";
import { addSfx, updateStyle } from "../../lettering/artwork/assetCommands";
import { TAIL_COMMANDS } from "../../lettering/tails/tailCommands";
import { insertText, updateForm } from "../../lettering/text/textOperations";
import { applyTemplate } from "../../panels/commands/applyTemplate";
import { clearTemplate } from "../../panels/commands/clearTemplate";
import { setLayoutDefaults, setStandardGutter } from "../../panels/commands/setLayoutDefaults";
import { PANEL_EDIT_COMMANDS } from "../../panels/commands/panelEditing";
import { splitPanel } from "../../panels/commands/splitPanel";
import { addImageFile } from "../../pictures/commands/addImageFile";
import { clearBackground, setBackgroundPicture, updateBackgroundTransform } from "../../pictures/commands/background";
import { clearPanelImage, copyPanelImage, setPanelImage, updatePanel } from "../../pictures/commands/panelImages";
import { addUpload, removeUpload } from "../../pictures/commands/uploads";
import { MOSAIC_COMMANDS } from "../../mosaic/mosaicCommands";
import type { EditorStore, EditorStoreState } from "../store/editorStore";
import { STATUS } from "../store/statusKeys";
import type { AnyCommand, CommandArgs, CommandResult } from "./command";
import { redo, undo } from "./history/undoRedo";
import { duplicateLayer } from "./layers/duplicateLayer";
import { setLayerHidden, setLayerLocked } from "./layers/layerFlags";
import { moveLayerOrder } from "./layers/moveLayerOrder";
import { removeLayer } from "./layers/removeLayer";
import { removeLayers } from "./layers/removeLayers";
import { reorderLayer } from "./layers/reorderLayer";
import { transformLayers } from "./layers/transformLayers";
import { addPage } from "./pages/addPage";
import { clearPage } from "./pages/clearPage";
import { duplicatePage } from "./pages/duplicatePage";
import { removePage } from "./pages/removePage";
import { renamePage } from "./pages/renamePage";
import { reorderPage } from "./pages/reorderPage";
import { selectPage } from "./pages/selectPage";
import { setPageBackgroundColor } from "./pages/setPageBackgroundColor";
import { setPageLocked } from "./pages/setPageLocked";
import { stepPage } from "./pages/stepPage";
import { setHasBackCover, setHasCover } from "./project/coverFlags";
import { newProject } from "./project/newProject";
import { openProject } from "./project/openProject";
import { saveProject } from "./project/saveProject";
import { setExportFormat } from "./project/setExportFormat";
import { setReadingDirection } from "./project/setReadingDirection";
import { selectLayer } from "./selection/selectLayer";
import { setSelectedId } from "./selection/setSelectedId";
import { toggleSelectedLayer } from "./selection/toggleSelectedLayer";

export const EDITOR_COMMANDS = [
  // selection
  setSelectedId,
  toggleSelectedLayer,
  selectLayer,
  // layers of the active page
  duplicateLayer,
  removeLayer,
  removeLayers,
  reorderLayer,
  moveLayerOrder,
  setLayerLocked,
  setLayerHidden,
  transformLayers,
  clearPage,
  // pages
  selectPage,
  stepPage,
  addPage,
  duplicatePage,
  removePage,
  reorderPage,
  renamePage,
  setPageBackgroundColor,
  setPageLocked,
  // the project
  setReadingDirection,
  setHasCover,
  setHasBackCover,
  setExportFormat,
  openProject,
  saveProject,
  newProject,
  // panel layout
  applyTemplate,
  clearTemplate,
  setLayoutDefaults,
  setStandardGutter,
  splitPanel,
  ...PANEL_EDIT_COMMANDS,
  // pictures
  addImageFile,
  setPanelImage,
  clearPanelImage,
  copyPanelImage,
  updatePanel,
  setBackgroundPicture,
  clearBackground,
  updateBackgroundTransform,
  addUpload,
  removeUpload,
  // text
  insertText,
  updateForm,
  // pack artwork
  addSfx,
  updateStyle,
  clearBubbleGradients,
  // bubble tails
  ...TAIL_COMMANDS,
  // the page's mosaic
  ...MOSAIC_COMMANDS,
  // history
  undo,
  redo,
] as const;

export type RegisteredCommand = (typeof EDITOR_COMMANDS)[number];
export type CommandName = RegisteredCommand["name"];
export type CommandNamed<N extends CommandName> = Extract<RegisteredCommand, { name: N }>;

/** Every command as a function of its arguments, by name: the operations of the context member `editor`. */
export type BoundCommands = {
  [C in RegisteredCommand as C["name"]]: (...args: CommandArgs<C>) => CommandResult<C>;
};

const BY_NAME: ReadonlyMap<string, AnyCommand> = new Map(
  EDITOR_COMMANDS.map((command) => [command.name, command as AnyCommand]),
);

export function commandNamed<N extends CommandName>(name: N): CommandNamed<N> {
  const command = BY_NAME.get(name);
  if (!command) throw new Error(`unknown editor command: ${name}`);
  return command as CommandNamed<N>;
}

/** Whether a locked page stops the call. */
function refusedByLock(command: AnyCommand, state: EditorStoreState, args: readonly unknown[]): boolean {
  return command.editsPage?.(state, ...args)?.locked === true;
}

/**
 * Runs a command on the store. A call refused by a page lock stores "editor.status.pageLocked",
 * changes nothing and answers undefined.
 */
export function runCommand<C extends AnyCommand>(
  store: EditorStore,
  command: C,
  ...args: CommandArgs<C>
): CommandResult<C> {
  if (refusedByLock(command, store.getState(), args)) {
    store.reportStatus(STATUS.pageLocked);
    return undefined as CommandResult<C>;
  }
  return store.withHistoryMode(command.history, () => command.run(store, ...args)) as CommandResult<C>;
}

/** Whether a button or menu item should offer the call now. */
export function commandEnabled<N extends CommandName>(
  state: EditorStoreState,
  name: N,
  ...args: CommandArgs<CommandNamed<N>>
): boolean {
  const command = commandNamed(name) as AnyCommand;
  if (refusedByLock(command, state, args)) return false;
  return command.enabled?.(state, ...args) ?? true;
}

/** The translation key of the call's button or menu text; null where nothing names the command. */
export function commandLabelKey<N extends CommandName>(name: N, ...args: CommandArgs<CommandNamed<N>>): string | null {
  const { labelKey } = commandNamed(name) as AnyCommand;
  return typeof labelKey === "function" ? labelKey(...args) : labelKey;
}

/** Binds every command to one store; the functions keep their identity for the store's life. */
export function bindCommands(store: EditorStore): BoundCommands {
  const bound: Record<string, (...args: unknown[]) => unknown> = {};
  for (const command of EDITOR_COMMANDS as readonly AnyCommand[]) {
    bound[command.name] = (...args: unknown[]) => runCommand(store, command, ...args);
  }
  return bound as BoundCommands;
}
