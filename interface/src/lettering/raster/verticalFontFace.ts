// A 2D canvas draws every character with its horizontal glyph: 、。 land at the lower left of their
// cells and ー 〜 … and brackets stay flat, while the stage shows the font's vertical forms. A font
// face made from the installed font itself with the "vert" feature turned on draws those forms on a
// canvas too; it is local, so the canvas stays untainted. One such face per family, made once.

import { quoteFontFamily } from "../fontFamily";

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
 * Settles once the vertical-forms face of `family` has loaded or failed. A canvas draws with a
 * face only once it is loaded, so whoever draws vertical text waits for this first.
 */
export function loadVerticalFontFace(family: string): Promise<void> {
  return derivedFace(family)?.ready ?? Promise.resolve();
}
