// Where a key was pressed: a key pressed in a field belongs to the field.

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
