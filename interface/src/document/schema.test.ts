import { describe, expect, it } from "vitest";
import { ZodError } from "zod";
import { createProject } from "./project";
import { IMAGE_SOURCE_MESSAGE, TRAVERSAL_MESSAGE, parseProject } from "./schema";

// Fixtures are plain JSON that the tests bend out of shape.
// eslint-disable-next-line @typescript-eslint/no-explicit-any -- any shape, including wrong ones
type Json = any;

const textLayer = (id = "t1"): Json => ({
  id,
  type: "text",
  name: "Text",
  x: 10,
  y: 20,
  scale: 1,
  rotation: 0,
  text: "hello",
  font: "Serif",
  size: 64,
  fill: "#ffffff",
  stroke: "#000000",
  strokeWidth: 2,
  orientation: "horizontal",
});

const imageLayer = (id = "i1"): Json => ({
  id,
  type: "image",
  name: "Picture",
  x: 10,
  y: 20,
  scale: 1,
  rotation: 0,
  width: 40,
  height: 30,
  imageFile: `pages/page-1/images/${id}.png`,
});

/** A valid document with one of every record, as plain JSON. */
function fixture(): Json {
  const doc: Json = structuredClone(createProject());
  const page = doc.pages[0];
  page.layers = [textLayer(), imageLayer()];
  page.mosaic = { maskFile: "pages/page-1/mosaic-mask.png" };
  page.backgroundTransform = {};
  doc.editor.printExport = { preset: "B5", dpi: 350 };
  doc.uploads = [{ id: "upload-1", name: "a.png", file: "uploads/upload-1.png", width: 10, height: 10 }];
  doc.requiredPacks = [{ id: "core-pack", name: { ja: "コア" } }];
  return doc;
}

function issuesOf(value: unknown): Array<{ path: PropertyKey[]; message: string }> {
  try {
    parseProject(value);
  } catch (error) {
    expect(error).toBeInstanceOf(ZodError);
    return (error as ZodError).issues;
  }
  throw new Error("the document was accepted");
}

describe("document schema", () => {
  it("accepts a new project unchanged", () => {
    const project = createProject({ paper: "A4", gutterMm: 5 });
    expect(parseProject(project)).toEqual(project);
  });

  it("adds defaults and leaves optional keys absent", () => {
    const doc = fixture();
    delete doc.readingDirection;
    doc.pages[0].layers[1].bubbleTail = { baseStart: { x: 0, y: 0 }, tip: { x: 1, y: 1 }, baseEnd: { x: 2, y: 0 } };
    const parsed = parseProject(doc) as Json;
    expect(parsed.readingDirection).toBe("rtl");
    const [text, image] = parsed.pages[0].layers;
    expect(text).toMatchObject({ align: "start", lineJoin: "round" });
    expect(image.bubbleTail.shape).toBe("triangle");
    expect(parsed.pages[0].mosaic).toEqual({
      maskFile: "pages/page-1/mosaic-mask.png",
      type: "block",
      blockSize: 12,
      blurStrength: 25,
    });
    expect(parsed.pages[0].backgroundTransform).toEqual({ offsetX: 0, offsetY: 0, scale: 1, rotation: 0 });
    expect(parsed.editor.printExport).toEqual({ preset: "B5", dpi: 350, fit: "fit", tonbo: true });

    for (const key of ["hasCover", "hasBackCover"]) expect(parsed).not.toHaveProperty(key);
    for (const key of ["locked", "hidden", "opacity", "scaleY", "crop"]) expect(image).not.toHaveProperty(key);
    expect(parsed.pages[0]).not.toHaveProperty("locked");
    expect(parsed.editor).not.toHaveProperty("effectOpacity");
    expect(parsed.editor).not.toHaveProperty("standardPaper");
    expect(parsed.pages[0].template.panels[0]).not.toHaveProperty("scaleY");
  });

  it("leaves uploads absent when the document has none", () => {
    expect(parseProject(createProject())).not.toHaveProperty("uploads");
  });

  it("keeps the stored cover flags as they are", () => {
    const doc = fixture();
    doc.hasCover = false;
    doc.hasBackCover = true;
    expect(parseProject(doc)).toMatchObject({ hasCover: false, hasBackCover: true });
    doc.hasCover = true;
    expect(parseProject(doc).hasCover).toBe(true);
  });

  it("drops unknown keys at every level", () => {
    const doc = fixture();
    doc.future = 1;
    doc.editor.future = 1;
    doc.editor.form.future = 1;
    doc.pages[0].future = 1;
    doc.pages[0].layers[0].future = 1;
    doc.pages[0].template.panels[0].future = 1;
    doc.requiredPacks[0].name.fr = "Noyau";
    const parsed = parseProject(doc) as Json;
    const text = JSON.stringify(parsed);
    expect(text).not.toContain("future");
    expect(text).not.toContain("Noyau");
  });

  // path to change, value, path of the expected issue
  const bounds: Array<[string, (doc: Json) => void, PropertyKey[]]> = [
    [
      "201 pages",
      (d) => {
        d.pages = Array.from({ length: 201 }, (_, i) => ({ ...d.pages[0], id: i ? `p${i}` : "page-1" }));
      },
      ["pages"],
    ],
    [
      "no pages",
      (d) => {
        d.pages = [];
      },
      ["pages"],
    ],
    [
      "101 layers",
      (d) => {
        d.pages[0].layers = Array.from({ length: 101 }, (_, i) => textLayer(`t${i}`));
      },
      ["pages", 0, "layers"],
    ],
    [
      "21 panels",
      (d) => {
        d.pages[0].template.panels = Array.from({ length: 21 }, () => d.pages[0].template.panels[0]);
      },
      ["pages", 0, "template", "panels"],
    ],
    [
      "2 points",
      (d) => {
        d.pages[0].template.panels[0].points = [
          [0, 0],
          [1, 1],
        ];
      },
      ["pages", 0, "template", "panels", 0, "points"],
    ],
    [
      "65 points",
      (d) => {
        d.pages[0].template.panels[0].points = Array.from({ length: 65 }, (_, i) => [i, i]);
      },
      ["pages", 0, "template", "panels", 0, "points"],
    ],
    [
      "canvas 4097",
      (d) => {
        d.pages[0].canvas.width = 4097;
      },
      ["pages", 0, "canvas", "width"],
    ],
    [
      "canvas 0",
      (d) => {
        d.pages[0].canvas.height = 0;
      },
      ["pages", 0, "canvas", "height"],
    ],
    [
      "canvas 1066.5",
      (d) => {
        d.pages[0].canvas.width = 1066.5;
      },
      ["pages", 0, "canvas", "width"],
    ],
    [
      "template id of 130",
      (d) => {
        d.pages[0].template.id = "t".repeat(130);
      },
      ["pages", 0, "template", "id"],
    ],
    [
      "empty template id",
      (d) => {
        d.pages[0].template.id = "";
      },
      ["pages", 0, "template", "id"],
    ],
    [
      "panel id of 65",
      (d) => {
        d.pages[0].template.panels[0].id = "p".repeat(65);
      },
      ["pages", 0, "template", "panels", 0, "id"],
    ],
    [
      "page id of 65",
      (d) => {
        d.pages[0].id = "p".repeat(65);
        d.editor.activePageId = d.pages[0].id;
      },
      ["pages", 0, "id"],
    ],
    [
      "empty upload id",
      (d) => {
        d.uploads[0].id = "";
      },
      ["uploads", 0, "id"],
    ],
    [
      "201 uploads",
      (d) => {
        d.uploads = Array.from({ length: 201 }, () => d.uploads[0]);
      },
      ["uploads"],
    ],
    [
      "101 required packs",
      (d) => {
        d.requiredPacks = Array.from({ length: 101 }, (_, i) => ({ id: `p${i}`, name: { ja: "x" } }));
      },
      ["requiredPacks"],
    ],
    [
      "pack id with capitals",
      (d) => {
        d.requiredPacks[0].id = "Core";
      },
      ["requiredPacks", 0, "id"],
    ],
    [
      "empty localized name",
      (d) => {
        d.requiredPacks[0].name.ja = "";
      },
      ["requiredPacks", 0, "name", "ja"],
    ],
    [
      "name of 256",
      (d) => {
        d.pages[0].layers[0].name = "n".repeat(256);
      },
      ["pages", 0, "layers", 0, "name"],
    ],
    [
      "name of 128 emoji (256 UTF-16 units)",
      (d) => {
        d.pages[0].layers[0].name = "😀".repeat(128);
      },
      ["pages", 0, "layers", 0, "name"],
    ],
    [
      "text of 501",
      (d) => {
        d.pages[0].layers[0].text = "t".repeat(501);
      },
      ["pages", 0, "layers", 0, "text"],
    ],
    [
      "size 7",
      (d) => {
        d.pages[0].layers[0].size = 7;
      },
      ["pages", 0, "layers", 0, "size"],
    ],
    [
      "size 64.5",
      (d) => {
        d.pages[0].layers[0].size = 64.5;
      },
      ["pages", 0, "layers", 0, "size"],
    ],
    [
      "strokeWidth 31",
      (d) => {
        d.pages[0].layers[0].strokeWidth = 31;
      },
      ["pages", 0, "layers", 0, "strokeWidth"],
    ],
    [
      "colour of 21",
      (d) => {
        d.pages[0].layers[0].fill = "#".repeat(21);
      },
      ["pages", 0, "layers", 0, "fill"],
    ],
    [
      "scale 0.04",
      (d) => {
        d.pages[0].layers[0].scale = 0.04;
      },
      ["pages", 0, "layers", 0, "scale"],
    ],
    [
      "scaleY 10.5",
      (d) => {
        d.pages[0].layers[1].scaleY = 10.5;
      },
      ["pages", 0, "layers", 1, "scaleY"],
    ],
    [
      "NaN position",
      (d) => {
        d.pages[0].layers[0].x = NaN;
      },
      ["pages", 0, "layers", 0, "x"],
    ],
    [
      "infinite rotation",
      (d) => {
        d.pages[0].layers[0].rotation = Infinity;
      },
      ["pages", 0, "layers", 0, "rotation"],
    ],
    [
      "opacity 1.1",
      (d) => {
        d.pages[0].layers[0].opacity = 1.1;
      },
      ["pages", 0, "layers", 0, "opacity"],
    ],
    [
      "outlineWidth 51",
      (d) => {
        d.pages[0].layers[1].outlineWidth = 51;
      },
      ["pages", 0, "layers", 1, "outlineWidth"],
    ],
    [
      "zero width image",
      (d) => {
        d.pages[0].layers[1].width = 0;
      },
      ["pages", 0, "layers", 1, "width"],
    ],
    [
      "negative crop x",
      (d) => {
        d.pages[0].layers[1].crop = { x: -1, y: 0, width: 1, height: 1 };
      },
      ["pages", 0, "layers", 1, "crop", "x"],
    ],
    [
      "gradient angle 361",
      (d) => {
        d.pages[0].layers[0].fillGradient = { type: "linear", from: "#000", to: "#fff", angle: 361 };
      },
      ["pages", 0, "layers", 0, "fillGradient", "angle"],
    ],
    [
      "unknown layer type",
      (d) => {
        d.pages[0].layers[0].type = "shape";
      },
      ["pages", 0, "layers", 0, "type"],
    ],
    [
      "asset key without asset",
      (d) => {
        delete d.pages[0].layers[1].imageFile;
        d.pages[0].layers[1].svgSource = "core-pack";
      },
      ["pages", 0, "layers", 1, "svgSource"],
    ],
    [
      "blockSize 0",
      (d) => {
        d.pages[0].mosaic.blockSize = 0;
      },
      ["pages", 0, "mosaic", "blockSize"],
    ],
    [
      "mosaic type",
      (d) => {
        d.pages[0].mosaic.type = "pixel";
      },
      ["pages", 0, "mosaic", "type"],
    ],
    [
      "zoom 3.5",
      (d) => {
        d.editor.zoom = 3.5;
      },
      ["editor", "zoom"],
    ],
    [
      "gutter 4",
      (d) => {
        d.editor.standardGutterMm = 4;
      },
      ["editor", "standardGutterMm"],
    ],
    [
      "dpi 300",
      (d) => {
        d.editor.printExport.dpi = 300;
      },
      ["editor", "printExport", "dpi"],
    ],
    [
      "unknown paper",
      (d) => {
        d.pages[0].template.printPreset = "A3";
      },
      ["pages", 0, "template", "printPreset"],
    ],
    [
      "version 2",
      (d) => {
        d.version = 2;
      },
      ["version"],
    ],
    [
      "other format",
      (d) => {
        d.format = "other";
      },
      ["format"],
    ],
    [
      "missing editor",
      (d) => {
        delete d.editor;
      },
      ["editor"],
    ],
    [
      "entry path of 501",
      (d) => {
        d.pages[0].backgroundFile = "a/".repeat(250) + "b";
      },
      ["pages", 0, "backgroundFile"],
    ],
  ];

  it.each(bounds)("refuses %s", (_name, change, path) => {
    const doc = fixture();
    change(doc);
    expect(issuesOf(doc).map((issue) => issue.path)).toContainEqual(path);
  });

  it.each([
    ["pages/p/../x.png", true],
    ["pages/./x.png", true],
    ["..", true],
    ["pages//x.png", false],
    ["/pages/x.png", false],
    ["pages/x.png/", false],
    ["pages\\x.png", false],
    ["", false],
  ])("refuses the entry path %j", (path, traversal) => {
    const doc = fixture();
    doc.pages[0].backgroundFile = path;
    const messages = issuesOf(doc).map((issue) => issue.message);
    if (traversal) expect(messages).toContain(TRAVERSAL_MESSAGE);
    else expect(messages).not.toContain(TRAVERSAL_MESSAGE);
  });

  it.each([
    [
      "both sources",
      (layer: Json) => {
        layer.svgSource = "core-pack/star";
      },
    ],
    [
      "neither source",
      (layer: Json) => {
        delete layer.imageFile;
      },
    ],
  ])("needs exactly one image source (%s)", (_name, change) => {
    const doc = fixture();
    change(doc.pages[0].layers[1]);
    expect(issuesOf(doc)).toContainEqual(
      expect.objectContaining({ message: IMAGE_SOURCE_MESSAGE, path: ["pages", 0, "layers", 1] }),
    );
  });

  it("accepts a page laid out from a pack template with the longest key a pack can have", () => {
    const doc = fixture();
    doc.pages[0].template.id = `${"p".repeat(64)}/${"t".repeat(64)}`;
    expect(parseProject(doc).pages[0].template?.id).toHaveLength(129);
  });

  it("accepts pack artwork, a very long layer id and a stored true cover", () => {
    const doc = fixture();
    delete doc.pages[0].layers[1].imageFile;
    doc.pages[0].layers[1].svgSource = "core-pack/star-1";
    doc.pages[0].layers[0].id = "x".repeat(300);
    expect(() => parseProject(doc)).not.toThrow();
  });

  it.each([
    [
      "duplicate required packs",
      (d: Json) => {
        d.requiredPacks.push({ id: "core-pack", name: { ja: "二" } });
      },
      { message: "duplicate required pack: core-pack", path: ["requiredPacks", 1, "id"] },
    ],
    [
      "duplicate page ids",
      (d: Json) => {
        d.pages.push(structuredClone(d.pages[0]));
      },
      { message: "duplicate page id: page-1", path: ["pages", 1, "id"] },
    ],
    [
      "an active page id naming no page",
      (d: Json) => {
        d.editor.activePageId = "page-9";
      },
      { message: "activePageId does not name a page: page-9", path: ["editor", "activePageId"] },
    ],
  ])("checks %s", (_name, change, issue) => {
    const doc = fixture();
    change(doc);
    expect(issuesOf(doc)).toContainEqual(expect.objectContaining(issue));
  });

  it("lists every failed cross rule in its error text as indented JSON", () => {
    const doc = fixture();
    doc.pages.push(structuredClone(doc.pages[0]));
    doc.editor.activePageId = "nowhere";
    try {
      parseProject(doc);
      expect.unreachable();
    } catch (error) {
      const issues = (error as ZodError).issues;
      expect(issues.map((issue) => issue.message)).toEqual([
        "duplicate page id: page-1",
        "activePageId does not name a page: nowhere",
      ]);
      expect((error as Error).message).toBe(JSON.stringify(issues, null, 2));
    }
  });
});
