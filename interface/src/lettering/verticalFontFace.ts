// Vertical text is drawn one character at a time with horizontal glyphs, on the stage and on a
// canvas alike; without more, 、。 would land at the lower left of their cells and ー 〜 … and
// brackets stay flat. A font face made from the installed font itself with the "vert" feature
// turned on gives the font's vertical forms to both, and since the canvas has no feature setting
// of its own, both name the same faces. The face is local, so the canvas stays untainted. One such
// face per family, made once.

import { letteringFamilies, quoteFontFamily } from "./fontFamily";

const faces = new Map<string, { family: string; ready: Promise<void> }>();

function fontSet(): FontFaceSet | undefined {
  return typeof document === "undefined" ? undefined : (document.fonts as FontFaceSet | undefined);
}

function derivedFace(family: string): { family: string; ready: Promise<void> } | undefined {
  const known = faces.get(family);
  if (known) return known;
  const fonts = fontSet();
  if (typeof FontFace === "undefined" || !fonts) return undefined;
  const name = `tvk-vertical-${faces.size + 1}`;
  let ready: Promise<void>;
  try {
    const face = new FontFace(name, `local(${quoteFontFamily(family)})`, { featureSettings: '"vert"' });
    fonts.add(face);
    // A family the system lacks fails to load; the canvas then falls back to the plain family.
    ready = face.load().then(
      () => undefined,
      () => undefined,
    );
  } catch {
    ready = Promise.resolve();
  }
  const entry = { family: name, ready };
  faces.set(family, entry);
  return entry;
}

/**
 * The family name of the vertical-forms face of `family`, made on first use; undefined where the
 * web view offers no font faces.
 */
export function verticalFontFamily(family: string): string | undefined {
  return derivedFace(family)?.family;
}

/**
 * The families that draw vertical text in `font`: the vertical-forms faces of the font and of the
 * default text font first, then the plain families (while a face loads, or where none can be
 * made). A font that is not installed has no face, so its text takes the default font's.
 */
export function verticalFamilies(font: string): string[] {
  const plain = letteringFamilies(font);
  const faces = plain.map(verticalFontFamily).filter((family): family is string => family !== undefined);
  return [...faces, ...plain];
}

/**
 * Settles once the vertical-forms faces that vertical text in `font` names have loaded or failed.
 * A canvas draws with a face only once it is loaded, so whoever draws vertical text waits for
 * this first.
 */
export async function loadVerticalFontFaces(font: string): Promise<void> {
  await Promise.all(letteringFamilies(font).map((family) => derivedFace(family)?.ready));
}
