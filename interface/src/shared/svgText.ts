// SVG text from outside (pack artwork, picture files) reaches the page through the host, which
// bounds its size and element count and expands any entities itself. The page parses only what
// such a text can be: a text with a document type or entity declaration, or one longer than the
// host's bound, never reaches the page's XML parser, whose entity expansion knows no limit.

/** The host's bound on SVG text, 8 MiB of UTF-8; a JavaScript string of it is at most this long. */
export const MAX_SVG_TEXT_LENGTH = 8 * 1024 * 1024;

const DECLARATION = /<!DOCTYPE|<!ENTITY/;

/** Whether the page may parse this SVG text. */
export function isParsableSvgText(text: string): boolean {
  return text.length <= MAX_SVG_TEXT_LENGTH && !DECLARATION.test(text);
}

/**
 * The text parsed as an SVG document (a leading byte-order mark dropped, as it would make the text
 * ill-formed), or null when the page must not parse it. Malformed text raises nothing: the parser's
 * error document is returned like any other.
 */
export function parseSvgText(svg: string): Document | null {
  if (!isParsableSvgText(svg)) return null;
  const text = svg.charCodeAt(0) === 0xfeff ? svg.slice(1) : svg;
  return new DOMParser().parseFromString(text, "image/svg+xml");
}
