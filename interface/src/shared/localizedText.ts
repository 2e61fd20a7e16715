// Choosing the text to show from a record of texts per language.

import type { LocalizedText } from "../document";
import type { Language } from "../i18n";

/** The language's entry, else the Japanese text every record has. */
export function pickLocalized(text: LocalizedText, language: Language): string {
  return text[language] ?? text.ja;
}
