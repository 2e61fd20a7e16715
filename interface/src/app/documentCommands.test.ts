// Every command the application is built with, in two tables: what a locked page does to it, and how its changes
// enter the undo history. A new command has to join both (the case table is keyed by every name).

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPage } from "../document/project";
import type { Layer, TextLayer } from "../document/schema";
import { installFakeHost, removeFakeHost } from "../shared/testing/fakeHost";
import { stubPreviewUrls, type PreviewUrlLedger } from "../editor/store/previewUrlStub";
import { createAssetFile, withPageImage } from "../document/projectAssets";
import { imageLayer, textLayer } from "../editor/commands/commandTesting";
import { createEditor, type Editor } from "../editor/commands/editor";
import type { HistoryMode } from "../editor/commands/command";
import type { CommandName } from "../editor/commands/registry";
import { assembleEditor } from "../editor/assembly/editorFeatures";
import { EDITOR_FEATURES } from "./editorFeatures";
import { backgroundEntryPath } from "../document/entryPaths";

const COMMANDS = assembleEditor(EDITOR_FEATURES).documentCommands;

// The web view decodes and encodes pictures; here a file becomes its own "PNG" of 400 x 300.
vi.mock("../pictures/pngConversion", async (original) => ({
  ...(await original<typeof import("../pictures/pngConversion")>()),
  convertToPng: async (file: File, path: string) => ({ file: createAssetFile(path, file), width: 400, height: 300 }),
}));
const pictureFile = (name = "scan.png") => new File([new Uint8Array([137, 80])], name, { type: "image/png" });
const panel = (editor: Editor, id = "panel-1") =>
  state(editor).page.template?.panels.find((candidate) => candidate.id === id);
const placement = (editor: Editor) => JSON.stringify(panel(editor));
/** A background picture on the active page, put there without the history. */
function withBackground(editor: Editor): void {
  const pageId = active(editor);
  const path = backgroundEntryPath(pageId);
  editor.updateAssets((assets) => ({ ...assets, background: createAssetFile(path, new Uint8Array([1])) }));
  editor.replacePage(pageId, (page) => {
    const { template: _template, ...rest } = page;
    return {
      ...rest,
      backgroundFile: path,
      backgroundTransform: { offsetX: 0, offsetY: 0, scale: 1, rotation: 0 },
      canvas: { width: 400, height: 300 },
    };
  });
  editor.history.reset();
}

let urls: PreviewUrlLedger;
let host: ReturnType<typeof installFakeHost>;
beforeEach(() => {
  urls = stubPreviewUrls();
  // Open and save ask the host, which answers nothing: that they asked shows that they ran.
  host = installFakeHost({});
});
afterEach(() => {
  urls.restore();
  removeFakeHost();
});

/** Pages page-1 (active), page-b and page-c; page-1 holds t1, t2 and the picture i1; t1 is selected; no history. */
function fixture(): Editor {
  const editor = createEditor({ commands: COMMANDS });
  editor.setProject((project) => ({
    ...project,
    pages: [project.pages[0], createPage("page-b"), createPage("page-c")],
  }));
  const pageId = editor.getState().page.id;
  const picture = imageLayer(pageId, "i1", { name: "Pic" });
  editor.updateAssets((assets) =>
    withPageImage(assets, "i1", createAssetFile(picture.imageFile!, new Uint8Array([137, 80]))),
  );
  editor.replacePage(pageId, (page) => ({ ...page, layers: [textLayer("t1"), textLayer("t2"), picture] }));
  editor.setSelection(["t1"]);
  return editor;
}

interface Case {
  /** Brings the fixture to where the command has something to do. */
  setup?: (editor: Editor) => unknown;
  /** The arguments of the n-th call; calls after the first must change something again. */
  args: (editor: Editor, call: number) => unknown[];
  /** What the command changes, to tell whether it ran. */
  observe: (editor: Editor) => unknown;
}

const state = (editor: Editor) => editor.getState();
const active = (editor: Editor) => state(editor).page.id;
const layerIds = (editor: Editor) =>
  state(editor)
    .page.layers.map((layer) => layer.id)
    .join(",");
const pageIds = (editor: Editor) =>
  state(editor)
    .project.pages.map((page) => page.id)
    .join(",");
const layer = (editor: Editor, id: string) => state(editor).page.layers.find((candidate) => candidate.id === id);
const pageB = (editor: Editor) => state(editor).project.pages[1];

/** A bubble on the active page, b1, with a bent tail, added by the cases of the tail commands. */
const withBubble = (e: Editor) =>
  e.replacePage(active(e), (page) => ({
    ...page,
    layers: [
      ...page.layers,
      {
        id: "b1",
        type: "image",
        name: "Bubble",
        x: 300,
        y: 300,
        scale: 1,
        rotation: 0,
        svgSource: "pack/bubble",
        width: 300,
        height: 200,
        bubbleTail: {
          baseStart: { x: 114, y: 156 },
          tip: { x: 216, y: 236 },
          baseEnd: { x: 186, y: 156 },
          shape: "triangle",
          curveStart: { x: 150, y: 200 },
        },
      },
    ],
  }));
const tailOf = (e: Editor) =>
  JSON.stringify((layer(e, "b1") as { bubbleTail?: unknown } | undefined)?.bubbleTail ?? null);
const bubbleCase = (args: Case["args"], setup?: (e: Editor) => void): Case => ({
  setup: (e) => {
    withBubble(e);
    setup?.(e);
  },
  args,
  observe: tailOf,
});

const CASES: Record<CommandName, Case> = {
  setSelectedId: { args: () => ["t2"], observe: (e) => state(e).selectedIds.join() },
  toggleSelectedLayer: { args: () => ["t2"], observe: (e) => state(e).selectedIds.join() },
  selectLayer: { args: () => ["t2"], observe: (e) => state(e).selectedIds.join() },
  duplicateLayer: { args: (e, call) => [state(e).page.layers[call % 2]], observe: layerIds },
  removeLayer: { args: (_, call) => [["i1", "t2", "t1"][call]], observe: layerIds },
  removeLayers: { args: () => [["t1", "i1"]], observe: layerIds },
  reorderLayer: { args: (_, call) => ["t1", 2 - call], observe: layerIds },
  moveLayerOrder: { args: (_, call) => ["t1", call % 2 === 0 ? "front" : "back"], observe: layerIds },
  setLayerLocked: { args: (e) => ["t1", !layer(e, "t1")?.locked], observe: (e) => layer(e, "t1")?.locked },
  setLayerHidden: { args: (e) => ["t1", !layer(e, "t1")?.hidden], observe: (e) => layer(e, "t1")?.hidden },
  transformLayers: { args: (e, call) => [[{ ...layer(e, "t1")!, x: 200 + call }]], observe: (e) => layer(e, "t1")?.x },
  clearPage: { args: () => [], observe: layerIds },
  selectPage: { args: (_, call) => [["page-b", "page-c"][call % 2]], observe: active },
  stepPage: { args: () => [1], observe: active },
  addPage: { args: () => [], observe: (e) => state(e).project.pages.length },
  duplicatePage: { args: (e) => [active(e)], observe: (e) => state(e).project.pages.length },
  removePage: { args: (e) => [active(e)], observe: pageIds },
  reorderPage: { args: (e, call) => [active(e), 2 - call], observe: pageIds },
  renamePage: { args: (e, call) => [active(e), `Name ${call}`], observe: (e) => state(e).page.name },
  setPageBackgroundColor: {
    args: (e, call) => [active(e), `#00000${call}`],
    observe: (e) => state(e).page.backgroundColor,
  },
  setPageLocked: { args: (e) => [active(e), !e.isPageLocked(active(e))], observe: (e) => e.isPageLocked(active(e)) },
  setReadingDirection: {
    args: (e) => [state(e).project.readingDirection === "rtl" ? "ltr" : "rtl"],
    observe: (e) => state(e).project.readingDirection,
  },
  setHasCover: { args: (e) => [state(e).project.hasCover === false], observe: (e) => state(e).project.hasCover },
  setHasBackCover: {
    args: (e) => [state(e).project.hasBackCover !== true],
    observe: (e) => state(e).project.hasBackCover,
  },
  setExportFormat: {
    args: (e) => [state(e).project.editor.exportFormat === "png" ? "jpeg" : "png"],
    observe: (e) => state(e).project.editor.exportFormat,
  },
  openProject: { args: () => ["/comics/vol1.tvk"], observe: () => host.invoke.mock.calls.length },
  saveProject: { args: () => [new Map()], observe: () => host.invoke.mock.calls.length },
  newProject: { args: () => [], observe: pageIds },
  applyTemplate: {
    args: (_, call) => [["2koma-03", "4koma-04", "8koma-01"][call], null, "B5"],
    observe: (e) => state(e).page.template?.id,
  },
  clearTemplate: { args: () => [], observe: (e) => state(e).page.template?.id ?? null },
  splitPanel: {
    args: (_, call) => ["panel-1", call % 2 === 0 ? "horizontal" : "vertical"],
    observe: (e) => state(e).page.template?.panels.length,
  },
  equalizeGutters: {
    setup: (e) => e.splitPanel("panel-1", "horizontal"),
    args: (_, call) => [{ toMm: [3, 4, 2][call] }],
    observe: (e) => JSON.stringify(panel(e, "panel-1")?.points),
  },
  fitPanel: {
    setup: (e) => e.splitPanel("panel-1", "horizontal"),
    args: (_, call) => ["panel-1", call % 2 === 0 ? "frame" : "bleed"],
    observe: (e) => JSON.stringify(panel(e, "panel-1")?.points),
  },
  nudgePanel: { args: () => ["panel-1", "left", -0.1], observe: (e) => JSON.stringify(panel(e, "panel-1")?.points) },
  insertVertex: { args: () => ["panel-1", 0], observe: (e) => panel(e, "panel-1")?.points.length },
  removeVertex: {
    setup: (e) => [0, 0, 0].forEach((edge) => e.insertVertex("panel-1", edge)),
    args: () => ["panel-1", 1],
    observe: (e) => panel(e, "panel-1")?.points.length,
  },
  setPanelShapes: {
    args: (_, call) => [
      new Map([
        [
          "panel-1",
          [
            [0, 0],
            [1065 - call, 0],
            [1066, 1491],
            [0, 1491],
          ],
        ],
      ]),
    ],
    observe: (e) => JSON.stringify(panel(e, "panel-1")?.points),
  },
  deletePanel: {
    setup: (e) => {
      e.splitPanel("panel-1", "horizontal");
      e.splitPanel("panel-1", "vertical");
      e.splitPanel("panel-2", "vertical");
    },
    args: () => ["panel-1"],
    observe: (e) => state(e).page.template?.panels.length,
  },
  setLayoutDefaults: {
    args: (_, call) => [["A4", "B4", "A5"][call], call % 2 === 0 ? 3 : 5],
    observe: (e) => state(e).project.editor.standardPaper,
  },
  setStandardGutter: {
    args: (_, call) => [call % 2 === 0 ? 3 : 5],
    observe: (e) => state(e).project.editor.standardGutterMm,
  },
  addImageFile: { args: (_, call) => [pictureFile(), { x: 10 + call, y: 10 }], observe: layerIds },
  setPanelImage: { args: (_, call) => ["panel-1", pictureFile(`p${call}.png`)], observe: placement },
  clearPanelImage: {
    setup: (e) => e.setPanelImage("panel-1", pictureFile()),
    args: () => ["panel-1"],
    observe: placement,
  },
  copyPanelImage: {
    setup: (e) => {
      e.splitPanel("panel-1", "horizontal");
      return e.setPanelImage("panel-1", pictureFile());
    },
    args: () => ["panel-1"],
    observe: (e) => JSON.stringify(panel(e, "panel-2")),
  },
  updatePanel: { args: (_, call) => ["panel-1", { offsetX: 5 + call }], observe: placement },
  setBackgroundPicture: {
    args: (e, call) => [
      { file: createAssetFile(backgroundEntryPath(active(e)), new Uint8Array([call])), width: 500 + call, height: 400 },
      null,
    ],
    observe: (e) => JSON.stringify(state(e).page.canvas),
  },
  clearBackground: { setup: withBackground, args: () => [], observe: (e) => state(e).page.backgroundFile ?? null },
  updateBackgroundTransform: {
    setup: withBackground,
    args: (_, call) => [{ offsetX: 3 + call }],
    observe: (e) => state(e).page.backgroundTransform?.offsetX,
  },
  addUpload: { args: () => [pictureFile()], observe: (e) => state(e).project.uploads?.length ?? 0 },
  removeUpload: {
    setup: (e) => e.addUpload(pictureFile()),
    args: (e) => [state(e).project.uploads?.[0]?.id ?? "none"],
    observe: (e) => state(e).project.uploads?.length ?? 0,
  },
  // A step made on another page than the one the test locks.
  // Inserting on the page, and editing the selected text layer through the form.
  insertText: {
    args: (e, call) => [{ ...state(e).project.editor.form, text: `new ${call}` }, false],
    observe: layerIds,
  },
  updateForm: {
    setup: (e) => e.selectLayer("t1"),
    args: (e, call) => [{ ...state(e).project.editor.form, text: `edited ${call}` }],
    observe: (e) => (layer(e, "t1") as TextLayer).text,
  },
  // Placing pack artwork, and restyling the selected artwork.
  addSfx: {
    setup: () =>
      void installFakeHost({
        read_pack_asset: () => '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path d="M0 0"/></svg>',
      }),
    args: () => [
      {
        key: "pack-a/don",
        packId: "pack-a",
        assetId: "don",
        name: "Don",
        category: "sfx",
        categoryIds: [],
        sortOrder: 0,
        hasHorizontal: false,
      },
      { color: "#161616", outlineColor: "#ffffff", outlineWidth: 3 },
      "vertical",
    ],
    observe: layerIds,
  },
  clearBubbleGradients: {
    setup: (e) => {
      const artwork: Layer = {
        id: "a1",
        type: "image",
        name: "Don",
        x: 10,
        y: 10,
        scale: 1,
        rotation: 0,
        width: 20,
        height: 20,
        svgSource: "pack-a/don",
        colorGradient: { type: "linear", from: "#ffffff", to: "#000000", angle: 90 },
      };
      e.replacePage(active(e), (page) => ({ ...page, layers: [...page.layers, artwork] }));
      e.setSelection(["a1"]);
    },
    args: () => [],
    observe: (e) => JSON.stringify((layer(e, "a1") as { colorGradient?: unknown } | undefined)?.colorGradient ?? null),
  },
  updateStyle: {
    setup: (e) => {
      const artwork: Layer = {
        id: "a1",
        type: "image",
        name: "Don",
        x: 10,
        y: 10,
        scale: 1,
        rotation: 0,
        width: 20,
        height: 20,
        svgSource: "pack-a/don",
      };
      e.replacePage(active(e), (page) => ({ ...page, layers: [...page.layers, artwork] }));
      e.setSelection(["a1"]);
    },
    args: (_, call) => [{ color: `#00000${call}`, outlineColor: "#ffffff", outlineWidth: call }],
    observe: (e) => layer(e, "a1")?.type === "image" && (layer(e, "a1") as { color?: string }).color,
  },
  updateBubbleTail: bubbleCase((_, call) => [
    "b1",
    { baseStart: { x: call, y: 0 }, tip: { x: 9, y: 9 }, baseEnd: { x: 5, y: 0 }, shape: "thought" },
  ]),
  // Each call after the first one needs a tail to replace: the setup's tail is bent, the default is not.
  addBubbleTail: bubbleCase(() => ["b1"]),
  removeBubbleTail: bubbleCase(() => ["b1"]),
  setBubbleTailShape: bubbleCase((_, call) => ["b1", call % 2 === 0 ? "thought" : "triangle"]),
  moveBubbleTailPoint: bubbleCase((_, call) => ["b1", "tip", { x: 220 + call, y: 240 }]),
  straightenBubbleTailSide: bubbleCase(() => ["b1", "curveStart"]),
  // A bitmap of its own each call, then the settings of the page's record.
  setMosaicMask: {
    args: (_, call) => [new Uint8Array([137, 80, call])],
    observe: (e) => state(e).pageAssets.mosaicMask?.previewUrl ?? null,
  },
  setMosaicNori: {
    args: (_, call) => [new Uint8Array([137, 80, call])],
    observe: (e) => state(e).pageAssets.mosaicNori?.previewUrl ?? null,
  },
  updateMosaicSettings: {
    args: (_, call) => [{ blockSize: 20 + call }],
    observe: (e) => state(e).page.mosaic?.blockSize,
  },
  undo: { setup: (e) => e.renamePage("page-b", "Named"), args: () => [], observe: (e) => pageB(e).name },
  redo: {
    setup: (e) => {
      e.renamePage("page-b", "Named");
      e.history.undo();
    },
    args: () => [],
    observe: (e) => pageB(e).name,
  },
};

/**
 * The commands whose change of a locked page is refused: the pages stay as they were. Page locks,
 * selection, new and duplicated pages and project settings go through; the text form is no page
 * content, so a form change still lands in the form.
 */
const REFUSED_ON_A_LOCKED_PAGE = new Set<CommandName>([
  "duplicateLayer",
  "removeLayer",
  "removeLayers",
  "reorderLayer",
  "moveLayerOrder",
  "setLayerLocked",
  "setLayerHidden",
  "transformLayers",
  "clearPage",
  "removePage",
  "reorderPage",
  "renamePage",
  "setPageBackgroundColor",
  "applyTemplate",
  "clearTemplate",
  "splitPanel",
  "equalizeGutters",
  "fitPanel",
  "nudgePanel",
  "insertVertex",
  "removeVertex",
  "setPanelShapes",
  "deletePanel",
  "addImageFile",
  "setPanelImage",
  "clearPanelImage",
  "copyPanelImage",
  "updatePanel",
  "setBackgroundPicture",
  "clearBackground",
  "updateBackgroundTransform",
  "insertText",
  "updateForm",
  "addSfx",
  "updateStyle",
  "clearBubbleGradients",
  "updateBubbleTail",
  "addBubbleTail",
  "removeBubbleTail",
  "setBubbleTailShape",
  "moveBubbleTailPoint",
  "straightenBubbleTailSide",
  "setMosaicMask",
  "setMosaicNori",
  "updateMosaicSettings",
]);

/** How each command's changes enter the history, as the editor promises it. */
const HISTORY: Record<CommandName, HistoryMode> = {
  setSelectedId: "none",
  toggleSelectedLayer: "none",
  selectLayer: "none",
  duplicateLayer: "step",
  removeLayer: "step",
  removeLayers: "step",
  reorderLayer: "step",
  moveLayerOrder: "step",
  // Lock and hidden flags are no step; an undo brings back the flags of its snapshot.
  setLayerLocked: "none",
  setLayerHidden: "none",
  // A drag on the stage is one step, closed on release.
  transformLayers: "gesture",
  clearPage: "step",
  selectPage: "none",
  stepPage: "none",
  addPage: "step",
  duplicatePage: "step",
  removePage: "step",
  reorderPage: "step",
  renamePage: "step",
  // A continuous colour pick is one step, closed when the picker is left.
  setPageBackgroundColor: "gesture",
  setPageLocked: "none",
  setReadingDirection: "none",
  setHasCover: "none",
  setHasBackCover: "none",
  setExportFormat: "none",
  // Opening and New start a fresh history; saving changes nothing that undo would bring back.
  openProject: "none",
  saveProject: "none",
  newProject: "none",
  applyTemplate: "step",
  clearTemplate: "step",
  // Project settings, like the reading direction.
  setLayoutDefaults: "none",
  setStandardGutter: "none",
  splitPanel: "step",
  equalizeGutters: "step",
  fitPanel: "step",
  nudgePanel: "step",
  insertVertex: "step",
  removeVertex: "step",
  setPanelShapes: "gesture",
  deletePanel: "step",
  addImageFile: "step",
  setPanelImage: "step",
  clearPanelImage: "step",
  copyPanelImage: "step",
  // Continuous drags of a placed picture are one step each.
  updatePanel: "gesture",
  setBackgroundPicture: "step",
  clearBackground: "step",
  updateBackgroundTransform: "gesture",
  // The gallery belongs to the project and stays out of the history.
  addUpload: "none",
  removeUpload: "none",
  insertText: "step",
  // Every change of the look is a step of its own.
  updateForm: "step",
  addSfx: "step",
  // The defaults of new assets are document state outside the history; only restyled layers are a step.
  updateStyle: "step",
  // Only when a layer loses its gradient; the defaults are outside the history.
  clearBubbleGradients: "step",
  updateBubbleTail: "step",
  addBubbleTail: "step",
  removeBubbleTail: "step",
  setBubbleTailShape: "step",
  // The moves of one handle drag are one step.
  moveBubbleTailPoint: "gesture",
  straightenBubbleTailSide: "step",
  // Each commit of a bitmap and each change of a setting is a step of the document's history.
  setMosaicMask: "step",
  setMosaicNori: "step",
  updateMosaicSettings: "step",
  undo: "none",
  redo: "none",
};

async function run(editor: Editor, name: CommandName, call = 0): Promise<void> {
  const args = CASES[name].args(editor, call);
  try {
    await (editor.run as (name: CommandName, ...args: unknown[]) => unknown)(name, ...args);
  } catch {
    // The fake host refuses every call; that the command asked is what counts here.
  }
}

const held = (editor: Editor) => editor.history.heldSnapshots().length;
const names = COMMANDS.list.map((command) => command.name as CommandName);

describe("the command registry", () => {
  it("has one case per command, each name once", () => {
    expect(new Set(names).size).toBe(names.length);
    expect(Object.keys(CASES).sort()).toEqual([...names].sort());
  });

  it.each(names)("%s on a locked page", async (name) => {
    const editor = fixture();
    editor.setPageLocked(active(editor), true);
    // After the lock, which empties the selection.
    await CASES[name].setup?.(editor);
    editor.setStatus("editor.status.ready");
    const before = { observed: CASES[name].observe(editor), pages: state(editor).project.pages, held: held(editor) };

    await run(editor, name);

    if (REFUSED_ON_A_LOCKED_PAGE.has(name)) {
      expect(state(editor).status).toBe("editor.status.pageLocked");
      expect(state(editor).project.pages).toBe(before.pages);
      expect(held(editor)).toBe(before.held);
      expect(CASES[name].observe(editor)).toEqual(before.observed);
    } else {
      expect(CASES[name].observe(editor)).not.toEqual(before.observed);
    }
  });

  it.each(names.map((name) => [name, HISTORY[name]] as const))("%s enters the history as %s", async (name, mode) => {
    expect(COMMANDS.named(name).history).toBe(mode);
    const editor = fixture();
    await CASES[name].setup?.(editor);
    const start = { observed: CASES[name].observe(editor), held: held(editor) };

    await run(editor, name, 0);
    expect(CASES[name].observe(editor)).not.toEqual(start.observed);
    if (mode === "none") {
      expect(held(editor)).toBe(start.held);
    } else if (mode === "step") {
      // One step however many changes the command made, and undoing it brings back what it changed.
      expect(held(editor)).toBe(start.held + 1);
      editor.history.undo();
      expect(CASES[name].observe(editor)).toEqual(start.observed);
    } else {
      await run(editor, name, 1);
      expect(held(editor)).toBe(start.held + 1);
      editor.history.endGesture();
      await run(editor, name, 2);
      expect(held(editor)).toBe(start.held + 2);
    }
  });

  it("answers a locked page's refusal in its enabled rule too", () => {
    const editor = fixture();
    expect(editor.isEnabled("removeLayer", "t1")).toBe(true);
    editor.setPageLocked(active(editor), true);
    expect(editor.isEnabled("removeLayer", "t1")).toBe(false);
    expect(editor.isEnabled("addPage")).toBe(true);
    expect(COMMANDS.named("removeLayer").labelKey).toBe("editor.layers.remove");
  });
});
