// The largest document the editor can make, printed as the host saves it, against the host's bounds
// on "project.json", its size and its number of values (opening and saving refuse a larger one). A
// schema that lets documents grow past a bound must move the bound too, or such a project could be
// saved but never opened.
import { describe, expect, it } from "vitest";
import {
  MAX_ENTRY_PATH_LENGTH,
  MAX_ID_LENGTH,
  MAX_LAYERS,
  MAX_NAME_LENGTH,
  MAX_PAGES,
  MAX_PANELS,
  MAX_REQUIRED_PACKS,
  MAX_TEXT_LENGTH,
  MAX_UPLOADS,
  parseProject,
} from "./schema";

/** The host's bounds on "project.json" (host/src/commands/project_session/write_sessions.hpp). */
const HOST_PROJECT_JSON_BOUND = 128 * 1024 * 1024;
const HOST_PROJECT_JSON_VALUE_BOUND = 2_000_000;

// A number as long as the editor's arithmetic prints one (17 significant digits and a sign).
const NUMBER = -1234.5678901234567;
const UUID = "0f8fad5b-d9cb-469f-a165-70867728950e";

/** `units` UTF-16 units of `unit` (a character of one unit). */
const text = (unit: string, units: number) => unit.repeat(units);

function largestDocument(unit: string, pages: number) {
  const name = text(unit, MAX_NAME_LENGTH);
  const color = text("f", 20);
  const path = (seed: string) => (seed + "/" + text("p", MAX_ENTRY_PATH_LENGTH)).slice(0, MAX_ENTRY_PATH_LENGTH);
  const id = (seed: string) => (seed + "-" + text("i", MAX_ID_LENGTH)).slice(0, MAX_ID_LENGTH);
  const gradient = { type: "linear", from: color, to: color, angle: 359.99999999999994 };
  const point = { x: NUMBER, y: NUMBER };
  const crop = { x: 1234.5678901234567, y: 1234.5678901234567, width: 1234.5678901234567, height: 1234.5678901234567 };
  const common = (index: number) => ({
    id: `${UUID.slice(0, -5)}${String(index).padStart(5, "0")}`,
    name,
    x: NUMBER,
    y: NUMBER,
    scale: 0.12345678901234568,
    rotation: NUMBER,
    locked: false,
    hidden: false,
    opacity: 0.12345678901234568,
  });
  const textLayer = (index: number) => ({
    ...common(index),
    type: "text",
    text: text(unit, MAX_TEXT_LENGTH),
    font: name,
    size: 400,
    fill: color,
    fillGradient: gradient,
    stroke: color,
    strokeWidth: 29.999999999999996,
    orientation: "horizontal",
    align: "center",
    lineJoin: "round",
  });
  const imageLayer = (index: number) => ({
    ...common(index),
    type: "image",
    imageFile: path(`pages/${index}`),
    width: 1234.5678901234567,
    height: 1234.5678901234567,
    orientation: "horizontal",
    color,
    colorGradient: gradient,
    outlineColor: color,
    outlineWidth: 49.99999999999999,
    bubbleTail: { baseStart: point, tip: point, baseEnd: point, shape: "thought", curveStart: point, curveEnd: point },
    crop,
    scaleY: 0.12345678901234568,
  });
  const panel = (index: number) => ({
    id: id(`panel-${index}`),
    points: Array.from({ length: 64 }, () => [NUMBER, NUMBER]),
    imageFile: path(`panels/${index}`),
    imageWidth: 1234.5678901234567,
    imageHeight: 1234.5678901234567,
    offsetX: NUMBER,
    offsetY: NUMBER,
    scale: 0.12345678901234568,
    scaleY: 0.12345678901234568,
    rotation: NUMBER,
    crop,
  });
  const page = (index: number, layer: (i: number) => object) => ({
    id: id(`page-${index}`),
    name,
    locked: false,
    canvas: { width: 4096, height: 4096 },
    backgroundColor: color,
    backgroundFile: path(`background/${index}`),
    backgroundTransform: {
      offsetX: NUMBER,
      offsetY: NUMBER,
      scale: 0.12345678901234568,
      scaleY: 0.12345678901234568,
      rotation: NUMBER,
    },
    template: { id: id("template"), panels: Array.from({ length: MAX_PANELS }, (_, i) => panel(i)), printPreset: "B5" },
    mosaic: {
      maskFile: path(`mask/${index}`),
      noriFile: path(`nori/${index}`),
      type: "blur",
      blockSize: 99.99999999999999,
      blurStrength: 99.99999999999999,
    },
    layers: Array.from({ length: MAX_LAYERS }, (_, i) => layer(index * MAX_LAYERS + i)),
  });
  const textForm = { ...textLayer(0), opacity: 0.5 } as Record<string, unknown>;
  for (const key of ["id", "name", "x", "y", "scale", "rotation", "locked", "hidden", "type"]) delete textForm[key];
  const build = (layer: (i: number) => object) => ({
    format: "tavrinok-studio",
    version: 3,
    requiredPacks: Array.from({ length: MAX_REQUIRED_PACKS }, (_, i) => ({
      id: `pack-${i}-`.padEnd(64, "x"),
      name: { ja: name, en: name, zh: name },
    })),
    pages: Array.from({ length: pages }, (_, i) => page(i, layer)),
    readingDirection: "rtl",
    hasCover: false,
    hasBackCover: true,
    uploads: Array.from({ length: MAX_UPLOADS }, (_, i) => ({
      id: id(`upload-${i}`),
      name,
      file: path(`uploads/${i}`),
      width: 1234.5678901234567,
      height: 1234.5678901234567,
    })),
    editor: {
      zoom: 0.12345678901234568,
      exportFormat: "jpeg",
      printExport: { preset: "B5", dpi: 600, fit: "cover", tonbo: true },
      standardPaper: "B5",
      standardGutterMm: 5,
      form: textForm,
      effectColor: color,
      effectGradient: gradient,
      effectOutlineColor: color,
      effectOutlineWidth: 49.99999999999999,
      effectOpacity: 0.12345678901234568,
      activePageId: id("page-0"),
    },
  });
  return [build(textLayer), build(imageLayer)];
}

/** Keys of every object in ascending order, as the host prints them. */
function sortKeys(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(sortKeys);
  if (value && typeof value === "object") {
    return Object.fromEntries(
      Object.keys(value)
        .sort()
        .map((key) => [key, sortKeys((value as Record<string, unknown>)[key])]),
    );
  }
  return value;
}

/** Bytes of the document as the host writes "project.json": two-space indent and a final line feed. */
const printedSize = (document: unknown) =>
  new TextEncoder().encode(JSON.stringify(sortKeys(document), null, 2) + "\n").length;

/** Values of the document as printed, as the host's reader counts them: every scalar, array and object, the root included. */
function valueCount(value: unknown): number {
  if (value !== null && typeof value === "object") {
    return Object.values(value).reduce((count: number, member) => count + valueCount(member), 1);
  }
  return 1;
}
const printedValues = (document: unknown) => valueCount(JSON.parse(JSON.stringify(document)));

describe("the largest document", () => {
  it("prints within the host's bound on project.json, even with every text in three-byte characters", () => {
    // Every page prints to the same length (ids and paths sit at their bounds), so the size of 200
    // pages follows exactly from the sizes of one and two.
    // "あ" is one UTF-16 unit and three UTF-8 bytes, the most a character the editor types costs.
    const [oneText, oneImage] = largestDocument("あ", 1).map((document) => printedSize(parseProject(document)));
    const [twoText, twoImage] = largestDocument("あ", 2).map((document) => printedSize(parseProject(document)));
    const largest = Math.max(
      oneText + (MAX_PAGES - 1) * (twoText - oneText),
      oneImage + (MAX_PAGES - 1) * (twoImage - oneImage),
    );
    expect(largest).toBeGreaterThan(100_000_000);
    expect(largest).toBeLessThan(HOST_PROJECT_JSON_BOUND);
  });

  it("holds fewer values than the host's bound on them, with every layer of the kind that holds the most", () => {
    // Every schema key is set (a picture layer has all but its svgSource, which excludes imageFile), so
    // no document of 200 pages holds more; texts do not change the count.
    const [oneText, oneImage] = largestDocument("a", 1).map((document) => printedValues(parseProject(document)));
    const [twoText, twoImage] = largestDocument("a", 2).map((document) => printedValues(parseProject(document)));
    const most = Math.max(
      oneText + (MAX_PAGES - 1) * (twoText - oneText),
      oneImage + (MAX_PAGES - 1) * (twoImage - oneImage),
    );
    // The figure the host's bound and its test name; a change here must reach them.
    expect(most).toBe(1_759_045);
    expect(most).toBeLessThan(HOST_PROJECT_JSON_VALUE_BOUND);
  });
});
