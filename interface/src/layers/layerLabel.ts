// The name a layer goes by in the layers list.

import type { Layer } from "../document/schema";
import { isBlankText, splitTextLines } from "../lettering";

const MAX_LABEL_CHARACTERS = 18;

/**
 * A text layer shows the first line of its trimmed text, any other layer (and a blank text) its
 * name; long labels are cut by characters, so a surrogate pair is never split.
 */
export function layerLabel(layer: Layer): string {
  const label = layer.type === "text" && !isBlankText(layer.text) ? splitTextLines(layer.text.trim())[0] : layer.name;
  const characters = Array.from(label);
  return characters.length > MAX_LABEL_CHARACTERS ? `${characters.slice(0, MAX_LABEL_CHARACTERS).join("")}…` : label;
}
