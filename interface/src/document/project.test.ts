import { describe, expect, it } from "vitest";
import { newPageId, newUploadId } from "./ids";
import { PRINT_PRESETS, pageCanvasSize } from "./paper";
import { clonePage, createPage, createProject } from "./project";
import { parseProject, type Page } from "./schema";
import { cutToUtf16Length } from "./textLimits";

describe("createProject", () => {
  it("makes a B5 project without paper or gutter keys when no defaults are given", () => {
    const project = createProject();
    expect(project.pages).toHaveLength(1);
    expect(project.pages[0]).toMatchObject({ id: "page-1", canvas: { width: 1066, height: 1491 }, layers: [] });
    expect(project.editor).not.toHaveProperty("standardPaper");
    expect(project.editor).not.toHaveProperty("standardGutterMm");
    for (const key of ["hasCover", "hasBackCover", "uploads"]) expect(project).not.toHaveProperty(key);
    expect(project).toMatchObject({
      format: "tavrinok-studio",
      version: 3,
      requiredPacks: [],
      readingDirection: "rtl",
    });
    expect(project.editor).toEqual({
      zoom: 0.45,
      exportFormat: "png",
      form: {
        text: "",
        font: "Noto Sans CJK JP",
        size: 64,
        fill: "#ffffff",
        stroke: "#171717",
        strokeWidth: 6,
        orientation: "horizontal",
        align: "start",
        lineJoin: "round",
      },
      effectColor: "#161616",
      effectOutlineColor: "#ffffff",
      effectOutlineWidth: 3,
      activePageId: "page-1",
    });
  });

  it("takes the paper and gutter of the defaults", () => {
    const project = createProject({ paper: "A4", gutterMm: 5 });
    expect(project.pages[0].canvas).toEqual({ width: 1225, height: 1718 });
    expect(project.editor).toMatchObject({ standardPaper: "A4", standardGutterMm: 5 });
  });
});

describe("createPage", () => {
  it.each([
    ["B5", 1066, 1491],
    ["A4", 1225, 1718],
    ["B5-L", 1491, 1066],
  ] as const)("covers the %s canvas with one full panel", (paper, width, height) => {
    expect(createPage("p", paper)).toEqual({
      id: "p",
      canvas: { width, height },
      template: {
        id: "full",
        panels: [
          {
            id: "panel-1",
            points: [
              [0, 0],
              [width, 0],
              [width, height],
              [0, height],
            ],
            offsetX: 0,
            offsetY: 0,
            scale: 1,
            rotation: 0,
          },
        ],
        printPreset: paper,
      },
      layers: [],
    });
  });

  it("makes pages of every paper that validate", () => {
    const project = createProject({ paper: "B4", gutterMm: 3 });
    project.pages = PRINT_PRESETS.map((paper) => createPage(`page-${paper}`, paper));
    project.editor.activePageId = "page-A5-L";
    const parsed = parseProject(project);
    expect(parsed).toEqual(project);
    expect(parsed.pages.map((page) => page.canvas)).toEqual(PRINT_PRESETS.map(pageCanvasSize));
  });

  it("defaults to B5", () => {
    expect(createPage("p").canvas).toEqual({ width: 1066, height: 1491 });
  });
});

describe("clonePage", () => {
  const source = (): Page => ({
    ...createPage("page-a"),
    name: "Opening",
    locked: true,
    backgroundColor: "#123456",
    backgroundFile: "pages/page-a/background.png",
    backgroundTransform: { offsetX: 5, offsetY: 6, scale: 2, rotation: 10 },
    mosaic: {
      maskFile: "pages/page-a/mosaic-mask.png",
      noriFile: "pages/page-a/mosaic-nori.png",
      type: "blur",
      blockSize: 20,
      blurStrength: 30,
    },
    template: {
      id: "2koma-01",
      printPreset: "B5",
      panels: [
        {
          id: "panel-1",
          points: [
            [0, 0],
            [1, 0],
            [1, 1],
          ],
          imageFile: "pages/page-a/panels/panel-1.png",
          offsetX: 1,
          offsetY: 2,
          scale: 1,
          rotation: 0,
        },
        {
          id: "panel-7",
          points: [
            [0, 0],
            [1, 0],
            [1, 1],
          ],
          offsetX: 0,
          offsetY: 0,
          scale: 1,
          rotation: 0,
        },
      ],
    },
    layers: [
      {
        id: "l1",
        type: "image",
        name: "Pic",
        x: 1,
        y: 2,
        scale: 1,
        rotation: 0,
        width: 4,
        height: 4,
        imageFile: "pages/page-a/images/l1.png",
        locked: true,
      },
      {
        id: "l2",
        type: "image",
        name: "Star",
        x: 1,
        y: 2,
        scale: 1,
        rotation: 0,
        width: 4,
        height: 4,
        svgSource: "core/star",
      },
    ],
  });

  it("gives new ids, rebuilt entry paths and no lock", () => {
    const original = source();
    const copy = clonePage(original, "page-b");
    expect(copy.id).toBe("page-b");
    expect(copy).not.toHaveProperty("locked");
    expect(copy.name).toBe("Opening");
    expect(copy.backgroundColor).toBe("#123456");
    expect(copy.backgroundFile).toBe("pages/page-b/background.png");
    expect(copy.backgroundTransform).toEqual(original.backgroundTransform);
    expect(copy.mosaic).toEqual({
      maskFile: "pages/page-b/mosaic-mask.png",
      noriFile: "pages/page-b/mosaic-nori.png",
      type: "blur",
      blockSize: 20,
      blurStrength: 30,
    });
    expect(copy.template!.panels.map((panel) => [panel.id, panel.imageFile])).toEqual([
      ["panel-1", "pages/page-b/panels/panel-1.png"],
      ["panel-7", undefined],
    ]);
    expect(copy.template!.panels[1]).not.toHaveProperty("imageFile");

    const [picture, star] = copy.layers;
    expect(picture.id).not.toBe("l1");
    expect(star.id).not.toBe("l2");
    expect(picture.id).not.toBe(star.id);
    expect(picture).toMatchObject({ imageFile: `pages/page-b/images/${picture.id}.png`, locked: true });
    expect(star).toMatchObject({ svgSource: "core/star" });
    expect(star).not.toHaveProperty("imageFile");
  });

  it("shares nothing with the source", () => {
    const original = source();
    const before = structuredClone(original);
    const copy = clonePage(original, "page-b");
    copy.template!.panels[0].points[0][0] = 99;
    copy.backgroundTransform!.scale = 3;
    expect(original).toEqual(before);
  });

  it("keeps absent optional fields absent", () => {
    const copy = clonePage(createPage("page-a"), "page-b");
    for (const key of ["backgroundFile", "mosaic", "name", "locked"]) expect(copy).not.toHaveProperty(key);
    const project = createProject();
    project.pages.push(copy);
    expect(() => parseProject(project)).not.toThrow();
  });
});

describe("identifiers", () => {
  it("prefixes page and upload ids", () => {
    expect(newPageId()).toMatch(/^page-[0-9a-f-]{36}$/);
    expect(newUploadId()).toMatch(/^upload-[0-9a-f-]{36}$/);
    expect(newPageId()).not.toBe(newPageId());
  });

  it("falls back when the platform has no UUID source", () => {
    const original = globalThis.crypto.randomUUID;
    Object.defineProperty(globalThis.crypto, "randomUUID", { value: undefined, configurable: true });
    try {
      expect(newPageId()).toMatch(/^page-\d+-0\.\d+/);
    } finally {
      Object.defineProperty(globalThis.crypto, "randomUUID", { value: original, configurable: true });
    }
  });
});

describe("cutToUtf16Length", () => {
  it.each([
    ["abc", 5, "abc"],
    ["abcdef", 3, "abc"],
    ["ab😀cd", 3, "ab"],
    ["ab😀cd", 4, "ab😀"],
    ["😀😀", 1, ""],
    ["", 0, ""],
  ])("cuts %j to %d units as %j", (text, max, expected) => {
    expect(cutToUtf16Length(text, max)).toBe(expected);
  });
});
