// Font family names reach style sheets and canvas fonts as CSS strings. A name is the user's (or
// a font's) own text, so it is escaped rather than trusted: a quote or backslash must not end the
// string early, and a line break is not allowed raw inside a CSS string.

import { DEFAULT_TEXT_FONT } from "../document/project";

/** `name` as a double-quoted CSS string that names exactly that family. */
export function quoteFontFamily(name: string): string {
  let quoted = '"';
  for (const char of name) {
    const code = char.codePointAt(0)!;
    if (char === '"' || char === "\\") quoted += `\\${char}`;
    // NUL is not allowed in CSS at all; the parser would turn it into U+FFFD anyway.
    else if (code === 0) quoted += "\uFFFD";
    // Control characters as hex escapes; the trailing space ends the escape.
    else if (code < 0x20 || code === 0x7f) quoted += `\\${code.toString(16)} `;
    else quoted += char;
  }
  return `${quoted}"`;
}

/**
 * Lettering is Japanese text whatever language the interface speaks: the stage's text, whatever
 * measures it and the raster all choose fonts and glyph forms for this language.
 */
export const LETTERING_LANGUAGE = "ja";

/**
 * The family list that draws a text layer's `font`: the font itself, then the platform's default
 * text font, which the web view takes when the named family is not installed (and for glyphs the
 * font lacks), on the stage and in the raster alike. The stored name is never changed.
 */
export function letteringFamilies(font: string): string[] {
  return font === DEFAULT_TEXT_FONT ? [font] : [font, DEFAULT_TEXT_FONT];
}

/** The family list as a style sheet or canvas font names it. */
export function quoteFontFamilies(families: readonly string[]): string {
  return families.map(quoteFontFamily).join(", ");
}
