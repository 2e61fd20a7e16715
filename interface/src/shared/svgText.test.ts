// The page's SVG handling (recolouring pack artwork, measuring SVG pictures) over many generated
// texts, hostile ones among them: every text is handled, within a time budget, without throwing.

import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { assetSilhouetteMask, recolorAssetSvg } from "../lettering/artwork/recolorAssetSvg";
import { measureSvgSize } from "../pictures/pngConversion";
import { isParsableSvgText, MAX_SVG_TEXT_LENGTH, parseSvgText } from "./svgText";

/** Far above what any of these texts needs; a parser that expands entities without bound exceeds it. */
const BUDGET_MS = 2000;
const EMPTY_SVG = '<svg xmlns="http://www.w3.org/2000/svg"/>';

/** Nested internal entities, `fanOut` uses a level. */
function entityBomb(levels: number, fanOut: number): string {
  let declarations = '<!ENTITY e0 "laugh">';
  for (let level = 1; level <= levels; level += 1) {
    declarations += `<!ENTITY e${level} "${`&e${level - 1};`.repeat(fanOut)}">`;
  }
  return `<!DOCTYPE svg [${declarations}]>`;
}

const elementName = fc.constantFrom(
  "svg",
  "g",
  "path",
  "rect",
  "circle",
  "ellipse",
  "polygon",
  "polyline",
  "text",
  "defs",
  "style",
  "title",
  "metadata",
  "use",
  "image",
  "script",
  "foreignObject",
  "mask",
  "x:y",
  "1bad",
);
const attributeName = fc.constantFrom(
  "viewBox",
  "width",
  "height",
  "d",
  "id",
  "class",
  "style",
  "fill",
  "xmlns",
  "href",
  "onload",
);
const attributeValue = fc.oneof(
  fc.string({ maxLength: 12 }),
  fc.constantFrom(
    "0 0 100 50",
    " 0 0 10 10",
    "0,0,300,150",
    "0 0 0 0",
    "100%",
    "12px",
    "-5",
    "1e400",
    "NaN",
    "http://www.w3.org/2000/svg",
    "&amp;",
    "&e3;",
    "&#x41;",
    "&#0;",
    "url(#tvk-fill-gradient)",
  ),
);
const textPiece = fc.oneof(
  fc.string({ maxLength: 10, unit: "binary" }),
  fc.constantFrom(
    "&amp;",
    "&lt;",
    "&nbsp;",
    "&e9;",
    "&#x1F600;",
    "<![CDATA[<svg>]]>",
    "]]>",
    "<",
    "<?pi x?>",
    "<!-- c -->",
  ),
);

const { node } = fc.letrec<{ node: string; element: string }>((tie) => ({
  node: fc.oneof({ depthSize: "small" }, textPiece, tie("element")),
  element: fc
    .record({
      name: elementName,
      attributes: fc.array(fc.tuple(attributeName, attributeValue), { maxLength: 4 }),
      children: fc.array(tie("node"), { maxLength: 4 }),
    })
    .map(({ name, attributes, children }) => {
      const written = attributes.map(([key, value]) => ` ${key}="${value.replaceAll('"', "&quot;")}"`).join("");
      return children.length === 0 ? `<${name}${written}/>` : `<${name}${written}>${children.join("")}</${name}>`;
    }),
}));

const declaration = fc.oneof(
  fc
    .record({ levels: fc.integer({ min: 1, max: 9 }), fanOut: fc.integer({ min: 2, max: 10 }) })
    .map(({ levels, fanOut }) => entityBomb(levels, fanOut)),
  fc.constantFrom(
    '<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">',
    '<!DOCTYPE svg [<!ENTITY ns_svg "http://www.w3.org/2000/svg">]>',
    '<!DOCTYPE svg [<!ENTITY x SYSTEM "file:///etc/passwd">]>',
    '<!DOCTYPE svg [<!ENTITY % p SYSTEM "http://example.invalid/p.dtd"> %p;]>',
    "<!DOCTYPE svg>",
  ),
);

const svgRoot = fc
  .record({
    attributes: fc.array(fc.tuple(attributeName, attributeValue), { maxLength: 4 }),
    children: fc.array(node, { maxLength: 5 }),
  })
  .map(({ attributes, children }) => {
    const written = attributes.map(([key, value]) => ` ${key}="${value.replaceAll('"', "&quot;")}"`).join("");
    return `<svg xmlns="http://www.w3.org/2000/svg"${written}>${children.join("")}</svg>`;
  });

const document = fc
  .record({
    bom: fc.boolean(),
    prolog: fc.option(
      fc.constantFrom('<?xml version="1.0"?>\n', '<?xml version="1.0" encoding="utf-8"?>', "<!-- generated -->\n"),
    ),
    declaration: fc.option(declaration),
    root: fc.oneof(svgRoot, node),
    trailing: fc.option(textPiece),
  })
  .map(
    (parts) =>
      `${parts.bom ? "\ufeff" : ""}${parts.prolog ?? ""}${parts.declaration ?? ""}${parts.root}${parts.trailing ?? ""}`,
  );

const svgText = fc.oneof(document, document, fc.string({ maxLength: 200, unit: "binary" }));

const style = fc.record({
  fill: fc.constantFrom("#161616", "red"),
  outlineWidth: fc.constantFrom(0, 3, 50),
  gradient: fc.option(
    fc.record({
      type: fc.constant("linear" as const),
      from: fc.constant("#000000"),
      to: fc.constant("#ffffff"),
      angle: fc.integer({ min: -360, max: 360 }),
    }),
    { nil: undefined },
  ),
  fillOpacity: fc.option(fc.double({ min: 0, max: 1, noNaN: true }), { nil: undefined }),
  part: fc.constantFrom(undefined, "fill" as const, "outline" as const),
});

function timed<T>(work: () => T): T {
  const started = performance.now();
  const result = work();
  expect(performance.now() - started).toBeLessThan(BUDGET_MS);
  return result;
}

describe("the page's SVG handling", () => {
  it("recolours, masks and measures any text within the budget", () => {
    fc.assert(
      fc.property(svgText, style, (text, { fill, outlineWidth, gradient, fillOpacity, part }) => {
        const recoloured = timed(() =>
          recolorAssetSvg(text, fill, "#ffffff", outlineWidth, gradient, fillOpacity, part),
        );
        expect(recoloured.src.startsWith("data:image/svg+xml;charset=utf-8,")).toBe(true);
        expect(Number.isFinite(recoloured.width) && Number.isFinite(recoloured.height)).toBe(true);
        expect(timed(() => assetSilhouetteMask(text, outlineWidth, "white")).startsWith("data:image/svg+xml")).toBe(
          true,
        );

        const size = timed(() => measureSvgSize(text));
        if (size !== null) expect(size.width > 0 && size.height > 0).toBe(true);

        if (!isParsableSvgText(text)) {
          // Nothing of a text the page must not parse is drawn or measured.
          expect(size).toBeNull();
          expect(recoloured).toEqual(
            recolorAssetSvg(EMPTY_SVG, fill, "#ffffff", outlineWidth, gradient, fillOpacity, part),
          );
        }
      }),
      { numRuns: 400 },
    );
    // The budget is per text; the whole run may take long on a busy machine.
  }, 120_000);

  it("never parses a declaration or a text past the host's bound", () => {
    const drawing =
      '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50"><path d="M0 0H9V9Z"/></svg>';
    expect(measureSvgSize(drawing)).toEqual({ width: 100, height: 50, scalable: true });
    expect(measureSvgSize(`\ufeff${drawing}`)).toEqual({ width: 100, height: 50, scalable: true });
    for (const text of [
      `${entityBomb(9, 10)}${drawing}`,
      `<!-- a --><!DOCTYPE svg [<!ENTITY ns_svg "http://www.w3.org/2000/svg">]>${drawing}`,
      drawing.replace("</svg>", `${" ".repeat(MAX_SVG_TEXT_LENGTH)}</svg>`),
    ]) {
      expect(parseSvgText(text)).toBeNull();
      expect(measureSvgSize(text)).toBeNull();
    }
  });
});
