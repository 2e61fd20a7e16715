// The host's font list, which the text pickers offer.

import { callCommand } from "./callCommand";

const japaneseOrder = new Intl.Collator("ja");

/** The font families installed on the machine, once each, in Japanese reading order. */
export async function listSystemFonts(): Promise<string[]> {
  const families = await callCommand<string[]>("list_system_fonts");
  return [...new Set(families)].sort(japaneseOrder.compare);
}
