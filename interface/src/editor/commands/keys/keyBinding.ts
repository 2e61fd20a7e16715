// A command's key: a test on the press and on what the editor is doing, and the arguments the
// command is run with. Ctrl and Cmd (the Meta key) are the same key here.

import type { ToolId } from "../../canvas/tools";

/** The parts of a key press the tests read. */
export interface KeyChord {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/** What the editor is doing when the key is pressed. */
export interface KeySituation {
  /** The key was pressed in a field (`isTypingTarget`). */
  inField: boolean;
  /** The field takes typed text (`isTextEntryTarget`): not a slider, a box or a button. */
  inTextField: boolean;
  tool: ToolId;
  /** The chosen tool takes the layer keys for its own work (`RailTool.holdsLayerKeys`). */
  toolHoldsLayerKeys: boolean;
  /** The chosen tool keeps its own history (`EditorFeature.toolHistory`): the history keys step it, not the page's. */
  toolKeepsOwnHistory: boolean;
  /** The features' modes that are on (`FeatureKeyState.mode`); while one is, the layer keys are off. */
  modes: readonly string[];
  /** A layer (or a panel's picture) is being cropped; its Escape finishes the crop. */
  cropping: boolean;
  /** A modal overlay is up (the guided tour, the spread preview, a dialog): it only reads the document. */
  modalOpen: boolean;
  /** The overlay that claims the keys while it is up (`KeyOverlay`), or null. */
  overlay: string | null;
  /** The keys the open overlay takes now, as its feature tells; its other keys pass by. */
  overlayKeys: readonly string[];
  /** A context menu is open; Escape closes it. */
  menuOpen: boolean;
  /** The selected layers of the active page. */
  selectedIds: readonly string[];
}

export interface KeyBinding<Args extends unknown[]> {
  /** Whether the press is this command's key now. */
  readonly test: (press: KeyChord, at: KeySituation) => boolean;
  readonly args: (at: KeySituation) => Args;
  /** The browser keeps its own handling of the key as well. */
  readonly keepsDefault?: boolean;
  /** The key runs the command even where its button would be off. */
  readonly ignoresEnabled?: boolean;
  /**
   * The overlay whose key this is: live only while that overlay claims the keys, and then matched
   * before every other command's.
   */
  readonly overlay?: string;
}

/** The key as the tests compare it: a letter in lower case, since Shift or Caps Lock raise it. */
export function keyOf(press: KeyChord): string {
  return press.key.length === 1 ? press.key.toLowerCase() : press.key;
}

export const withCtrl = (press: KeyChord) => press.ctrlKey || press.metaKey;

/** Ctrl (or Cmd) with the key, without Alt; Shift as `shift` says, or either when left out. */
export function isCtrlChord(press: KeyChord, key: string, shift?: boolean): boolean {
  if (!withCtrl(press) || press.altKey || keyOf(press) !== key) return false;
  return shift === undefined || press.shiftKey === shift;
}

/** The key without Ctrl, Cmd or Alt (Shift allowed). */
export function isPlainKey(press: KeyChord, key: string): boolean {
  return !withCtrl(press) && !press.altKey && keyOf(press) === key;
}

/** Keys that change the document: never from a field, nor behind a modal overlay. */
export const onTheDocument = (at: KeySituation) => !at.inField && !at.modalOpen;

/**
 * The layer keys (Delete, Escape) belong to the layers only while neither the chosen tool nor a
 * feature's mode holds them, and outside crops.
 */
export const layersFree = (at: KeySituation) =>
  !at.toolHoldsLayerKeys && at.modes.length === 0 && !at.cropping && at.selectedIds.length > 0;

/** The same arguments whatever the editor is doing. */
export function fixedArgs<Args extends unknown[]>(...args: Args): (at: KeySituation) => Args {
  return () => args;
}
