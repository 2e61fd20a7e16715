import { callCommand } from "../bridge/callCommand";

const japaneseOrder = new Intl.Collator("ja");

/** The font families installed on the machine, once each, in Japanese reading order. */
export async function listSystemFonts(): Promise<string[]> {
  const families = await callCommand<string[]>("list_system_fonts");
  return [...new Set(families)].sort(japaneseOrder.compare);
}
