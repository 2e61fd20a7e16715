// Font family names reach style sheets and canvas fonts as CSS strings. A name is the user's (or
// a font's) own text, so it is escaped rather than trusted: a quote or backslash must not end the
// string early, and a line break is not allowed raw inside a CSS string.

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
