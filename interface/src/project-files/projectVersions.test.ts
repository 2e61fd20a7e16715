import { describe, expect, it } from "vitest";
import { ZodError } from "zod";
import { createProject, ProjectFileTooNewError } from "../document";
import projectV2 from "./fixtures/project-v2.json";
import { migrateProjectV2, parseProjectDocument, ProjectV2Schema } from "./projectVersions";

// fixtures/project-v2.json: a hand-written one-page version 2 document with a background, a panel
// picture, a raster layer, pack artwork, a text layer, and keys that version 2 does not have.
const legacy = () => structuredClone(projectV2) as Record<string, unknown>;

describe("version 2 migration", () => {
  const { project, entryPaths } = parseProjectDocument(legacy());
  const page = project.pages[0];

  it("moves the single page to page-1 with every picture renamed to that page's paths", () => {
    expect(project).toMatchObject({ format: "tavrinok-studio", version: 3, readingDirection: "rtl" });
    expect(project.pages).toHaveLength(1);
    expect(page.id).toBe("page-1");
    expect(page.backgroundFile).toBe("pages/page-1/background.png");
    expect(page.backgroundTransform).toEqual({ offsetX: 4, offsetY: 0, scale: 1.5, rotation: 0 });
    expect(page.template?.panels.map((panel) => panel.imageFile)).toEqual([
      "pages/page-1/panels/panel-1.png",
      undefined,
    ]);
    expect(
      page.layers.map((layer) => (layer.type === "image" ? (layer.imageFile ?? layer.svgSource) : layer.text)),
    ).toEqual(["pages/page-1/images/layer-photo.png", "quorvel-core-v1/boom", "せりふ"]);
    expect(Object.fromEntries(entryPaths)).toEqual({
      "background.png": ["pages/page-1/background.png"],
      "panels/panel-1.png": ["pages/page-1/panels/panel-1.png"],
      "images/layer-photo.png": ["pages/page-1/images/layer-photo.png"],
    });
  });

  it("gains the active page and keeps the old editor state and required packs", () => {
    expect(project.editor).toMatchObject({ activePageId: "page-1", zoom: 0.45, effectOutlineWidth: 3 });
    expect(project.editor.form).toMatchObject({ align: "start", lineJoin: "round" });
    expect(project.requiredPacks).toEqual([{ id: "quorvel-core-v1", name: { ja: "コア", en: "Core" } }]);
  });

  it("adds no gallery, page name, lock or mosaic, and drops what version 2 does not know", () => {
    expect(project).not.toHaveProperty("uploads");
    for (const key of ["name", "locked", "mosaic", "backgroundColor"]) expect(page).not.toHaveProperty(key);
    expect(page.layers[2]).not.toHaveProperty("futureField");
  });

  it("keeps one picture named twice under both new names", () => {
    const doc = legacy();
    const layers = doc.layers as Record<string, unknown>[];
    layers[0].imageFile = "background.png";
    const { entryPaths: renames } = migrateProjectV2(ProjectV2Schema.parse(doc));
    expect(renames.get("background.png")).toEqual([
      "pages/page-1/images/layer-photo.png",
      "pages/page-1/background.png",
    ]);
  });

  it.each([
    { case: "without a canvas", change: (doc: Record<string, unknown>) => delete doc.canvas, message: "canvas" },
    {
      case: "with a traversal path",
      change: (doc: Record<string, unknown>) => (doc.backgroundFile = "../x.png"),
      message: "archive entry must not contain traversal segments",
    },
    {
      case: "with a layer id that cannot name an entry",
      change: (doc: Record<string, unknown>) => ((doc.layers as Record<string, unknown>[])[0].id = "a/../b"),
      message: "archive entry must not contain traversal segments",
    },
  ])("fails the open of a version 2 document $case", ({ change, message }) => {
    const doc = legacy();
    change(doc);
    expect(() => parseProjectDocument(doc)).toThrow(ZodError);
    expect(() => parseProjectDocument(doc)).toThrow(message);
  });
});

describe("parseProjectDocument", () => {
  it("returns a version 3 document as parsed, with no renames", () => {
    const { project, entryPaths } = parseProjectDocument({ ...createProject(), extra: 1 });
    expect(project).toEqual(createProject());
    expect(entryPaths.size).toBe(0);
  });

  it("names a newer version before any schema check", () => {
    const error = (() => {
      try {
        parseProjectDocument({ version: 4 });
      } catch (caught) {
        return caught;
      }
    })();
    expect(error).toBeInstanceOf(ProjectFileTooNewError);
    expect(error).toMatchObject({
      fileVersion: 4,
      supportedVersion: 3,
      message: "project file version 4 is newer than the supported version 3",
    });
  });

  it.each([[{ version: 1 }], [{ version: "3" }], [null], [[]]])(
    "fails other values with the schema error: %j",
    (value) => {
      expect(() => parseProjectDocument(value)).toThrow(ZodError);
    },
  );
});
