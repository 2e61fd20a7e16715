// The editor's keys, in one table: which command a key press stands for, given where it was pressed
// and what the editor is doing. Ctrl and Cmd (the Meta key) are the same here. Keys that belong to
// others are absent: a field's own editing, an open overlay's Escape and arrows, the crop's Escape,
// the reload guard (which stops F5 and Ctrl+R before any handler sees them).

import type { ToolId } from "../canvas/tools";

export type ShortcutCommand =
  | "nextPage"
  | "previousPage"
  | "save"
  | "open"
  | "exportImage"
  | "togglePanel"
  | "undo"
  | "redo"
  | "deleteSelection"
  | "clearSelection"
  | "toggleMosaicMode"
  | "undoMosaic"
  | "redoMosaic";

/** The parts of a key press the table reads. */
export interface KeyChord {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/** What the editor is doing when the key is pressed. */
export interface ShortcutState {
  /** The key was pressed in a field (`isTypingTarget`). */
  inField: boolean;
  /** The field takes typed text (`isTextEntryTarget`): not a slider, a box or a button. */
  inTextField: boolean;
  tool: ToolId;
  panelEditMode: boolean;
  /** A layer (or a panel's picture) is being cropped; its Escape finishes the crop. */
  cropping: boolean;
  /** A modal overlay is up (the guided tour, the spread preview, a dialog): it only reads the document. */
  modalOpen: boolean;
  /** A context menu is open; Escape closes it. */
  menuOpen: boolean;
  /** At least one layer is selected. */
  hasSelection: boolean;
}

/** The commands whose key must not reach the browser's own handling. */
export const PREVENTS_DEFAULT: ReadonlySet<ShortcutCommand> = new Set([
  "save",
  "open",
  "exportImage",
  "togglePanel",
  "deleteSelection",
  "nextPage",
  "previousPage",
  "undoMosaic",
  "redoMosaic",
]);

const EDITABLE_CONTENT = '[contenteditable=""], [contenteditable="true"], [contenteditable="plaintext-only"]';

/** A key pressed in a field belongs to the field. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable || target.closest(EDITABLE_CONTENT) !== null) return true;
  return target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.tagName === "SELECT";
}

// Inputs that keep the focus after a click but take no typed text.
const UNTYPED_INPUTS = new Set(["range", "checkbox", "radio", "button", "color"]);

/** A field that takes typed text; a slider or a box keeps the focus after a click without that. */
export function isTextEntryTarget(target: EventTarget | null): boolean {
  if (target instanceof HTMLInputElement) return !UNTYPED_INPUTS.has(target.type);
  return isTypingTarget(target);
}

/** The command a key press stands for, or null when the editor leaves the key alone. */
export function shortcutFor(chord: KeyChord, state: ShortcutState): ShortcutCommand | null {
  const ctrl = chord.ctrlKey || chord.metaKey;
  const { altKey: alt, shiftKey: shift } = chord;
  // With Shift (or Caps Lock) a letter arrives in upper case.
  const key = chord.key.length === 1 ? chord.key.toLowerCase() : chord.key;

  // Saving, opening and exporting never change what is shown, so they work from fields and behind
  // overlays alike.
  if (ctrl && !alt) {
    if (key === "s") return "save";
    if (key === "o") return "open";
    if (key === "e") return "exportImage";
  }

  // The mosaic tool's own history. Its sliders and boxes keep the focus after a click, and these
  // keys still belong to the tool there.
  const mosaic = state.tool === "mosaic";
  if (mosaic && ctrl && !alt && !state.inTextField && !state.modalOpen) {
    if (key === "z") return shift ? "redoMosaic" : "undoMosaic";
    if (key === "y") return "redoMosaic";
  }

  if (state.inField) return null;
  if (ctrl && !alt && key === "/") return "togglePanel";

  // Everything below changes the document (or is an overlay's own Escape), so nothing of it runs
  // behind a modal overlay.
  if (state.modalOpen) return null;

  if (ctrl && !alt && !mosaic) {
    if (key === "z") return shift ? "redo" : "undo";
    if (key === "y") return "redo";
  }

  if (!ctrl && !alt) {
    if (key === "PageDown") return "nextPage";
    if (key === "PageUp") return "previousPage";
  }

  const layersFree = !mosaic && !state.panelEditMode && !state.cropping && state.hasSelection;
  if (key === "Delete" || key === "Backspace") return layersFree ? "deleteSelection" : null;

  if (key === "Escape" && !ctrl && !alt && !state.menuOpen) {
    if (mosaic) return "toggleMosaicMode";
    if (layersFree) return "clearSelection";
  }
  return null;
}
