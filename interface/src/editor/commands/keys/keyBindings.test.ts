import { describe, expect, it } from "vitest";
import { layersFeature } from "../../../layers";
import { pagesFeature } from "../../../pages";
import { exportFeature } from "../../../export";
import { mosaicFeature } from "../../../mosaic";
import { projectFilesFeature } from "../../../project-files";
import { assembleEditor } from "../../assembly/editorFeatures";
import { defineContextCommand } from "../contextCommand";
import { frameCommands } from "../frameCommands";
import { keyCommandFor } from "./commandKeys";
import { fixedArgs, type KeyChord, type KeySituation } from "./keyBinding";
import { modalOverlayOpen } from "./modalOverlays";
import { isTextEntryTarget, isTypingTarget } from "./typingTargets";

const COMMANDS = assembleEditor([
  layersFeature,
  pagesFeature,
  projectFilesFeature,
  exportFeature,
  mosaicFeature,
]).commands;

/** What each key stands for: a command and the arguments the key gives it. */
const SHORTCUTS = {
  nextPage: ["stepPage", [1]],
  previousPage: ["stepPage", [-1]],
  save: ["save", []],
  open: ["open", []],
  exportImage: ["exportImage", []],
  togglePanel: ["togglePanel", []],
  undo: ["undo", []],
  redo: ["redo", []],
  deleteSelection: ["removeLayers", [["a"]]],
  clearSelection: ["setSelectedId", [null]],
  toggleMosaicMode: ["toggleMosaicMode", []],
  undoMosaic: ["undoMosaic", []],
  redoMosaic: ["redoMosaic", []],
} as const;
type ShortcutCommand = keyof typeof SHORTCUTS;

function shortcutFor(chord: KeyChord, at: KeySituation): ShortcutCommand | null {
  const match = keyCommandFor(COMMANDS.list, chord, at);
  if (match === null) return null;
  const call = JSON.stringify([match.command.name, match.binding.args(at)]);
  const found = (Object.keys(SHORTCUTS) as ShortcutCommand[]).find((name) => JSON.stringify(SHORTCUTS[name]) === call);
  if (!found) throw new Error(`unexpected command ${call}`);
  return found;
}

/** Whether the key of the command keeps the browser's own handling. */
function keepsDefault(command: ShortcutCommand): boolean {
  const [name] = SHORTCUTS[command];
  const kept = COMMANDS.named(name).keys?.map((binding) => binding.keepsDefault === true) ?? [];
  expect(new Set(kept).size).toBe(1);
  return kept[0];
}

/** "ctrl+shift+z", "meta+s", "alt+PageDown", "Delete": modifiers, then the key as the event names it. */
function chord(text: string): KeyChord {
  const parts = text.split("+");
  const key = parts.pop()!;
  return {
    key,
    ctrlKey: parts.includes("ctrl"),
    metaKey: parts.includes("meta"),
    shiftKey: parts.includes("shift"),
    altKey: parts.includes("alt"),
  };
}

const EDITING: KeySituation = {
  inField: false,
  inTextField: false,
  tool: "sfx",
  toolHoldsLayerKeys: false,
  toolKeepsOwnHistory: false,
  modes: [],
  cropping: false,
  modalOpen: false,
  overlay: null,
  overlayKeys: [],
  menuOpen: false,
  selectedIds: ["a"],
};
const IN_FIELD = { inField: true, inTextField: true };
const ON_SLIDER = { inField: true, inTextField: false };
const MODAL = { modalOpen: true };
// Panel editing, as its feature names its mode.
const PANEL_EDITING = { modes: ["panelEditing"] };
// The mosaic tool holds the layer keys, as its rail tool says, and keeps its own history.
const MOSAIC = { tool: "mosaic", toolHoldsLayerKeys: true, toolKeepsOwnHistory: true } as const;

type Row = [keys: string, state: Partial<KeySituation>, command: ShortcutCommand | null];

describe("the editor's key table", () => {
  const rows: Row[] = [
    // pages
    ["PageDown", {}, "nextPage"],
    ["PageUp", {}, "previousPage"],
    ["shift+PageDown", {}, "nextPage"],
    ["alt+PageDown", {}, null],
    ["ctrl+PageDown", {}, null],
    ["PageDown", IN_FIELD, null],
    ["PageDown", MODAL, null],
    // files: from fields and behind overlays too, Ctrl or Cmd, never with Alt
    ["ctrl+s", {}, "save"],
    ["meta+s", {}, "save"],
    ["ctrl+shift+S", {}, "save"],
    ["ctrl+s", IN_FIELD, "save"],
    ["ctrl+s", MODAL, "save"],
    ["ctrl+alt+s", {}, null],
    ["s", {}, null],
    ["ctrl+o", IN_FIELD, "open"],
    ["meta+o", MODAL, "open"],
    ["ctrl+e", IN_FIELD, "exportImage"],
    ["ctrl+e", MODAL, "exportImage"],
    ["ctrl+alt+e", {}, null],
    // the tool panel: not from a field, but behind an overlay it changes nothing of the document
    ["ctrl+/", {}, "togglePanel"],
    ["meta+/", {}, "togglePanel"],
    ["ctrl+/", MODAL, "togglePanel"],
    ["ctrl+/", IN_FIELD, null],
    ["ctrl+alt+/", {}, null],
    ["/", {}, null],
    // history
    ["ctrl+z", {}, "undo"],
    ["meta+z", {}, "undo"],
    ["ctrl+Z", {}, "undo"],
    ["ctrl+shift+Z", {}, "redo"],
    ["meta+shift+z", {}, "redo"],
    ["ctrl+y", {}, "redo"],
    ["ctrl+shift+Y", {}, "redo"],
    ["ctrl+alt+z", {}, null],
    ["ctrl+alt+y", {}, null],
    ["ctrl+z", IN_FIELD, null],
    ["ctrl+shift+z", IN_FIELD, null],
    ["ctrl+z", MODAL, null],
    ["ctrl+y", MODAL, null],
    // the mosaic tool's own history, also from its slider, never from a text field or behind an overlay
    ["ctrl+z", MOSAIC, "undoMosaic"],
    ["meta+z", MOSAIC, "undoMosaic"],
    ["ctrl+shift+Z", MOSAIC, "redoMosaic"],
    ["ctrl+y", MOSAIC, "redoMosaic"],
    ["ctrl+z", { ...MOSAIC, ...ON_SLIDER }, "undoMosaic"],
    ["ctrl+z", { ...MOSAIC, ...IN_FIELD }, null],
    ["ctrl+z", { ...MOSAIC, ...MODAL }, null],
    ["ctrl+alt+z", MOSAIC, null],
    ["ctrl+z", ON_SLIDER, null],
    ["ctrl+z", PANEL_EDITING, "undo"],
    ["ctrl+z", { selectedIds: [] }, "undo"],
    // deleting the selection
    ["Delete", {}, "deleteSelection"],
    ["Backspace", {}, "deleteSelection"],
    ["Backspace", IN_FIELD, null],
    ["Delete", IN_FIELD, null],
    ["Delete", MODAL, null],
    ["Backspace", MODAL, null],
    ["Delete", MOSAIC, null],
    ["Delete", PANEL_EDITING, null],
    ["Delete", { cropping: true }, null],
    ["Delete", { selectedIds: [] }, null],
    // Escape: the selection, the mosaic mode, or someone else's
    ["Escape", {}, "clearSelection"],
    ["shift+Escape", {}, "clearSelection"],
    ["ctrl+Escape", {}, null],
    ["alt+Escape", {}, null],
    ["Escape", { selectedIds: [] }, null],
    ["Escape", PANEL_EDITING, null],
    ["Escape", { cropping: true }, null],
    ["Escape", { menuOpen: true }, null],
    ["Escape", IN_FIELD, null],
    ["Escape", MODAL, null],
    ["Escape", MOSAIC, "toggleMosaicMode"],
    ["Escape", { ...MOSAIC, selectedIds: [] }, "toggleMosaicMode"],
    ["Escape", { ...MOSAIC, ...IN_FIELD }, null],
    ["Escape", { ...MOSAIC, ...MODAL }, null],
    ["meta+Escape", MOSAIC, null],
    // keys of others: the reload guard, arrows (panel editing, the preview), Space
    ["F5", {}, null],
    ["ctrl+r", {}, null],
    ["ArrowLeft", {}, null],
    ["ArrowDown", PANEL_EDITING, null],
    [" ", {}, null],
  ];

  it.each(rows)("%s with %o → %s", (keys, state, command) => {
    expect(shortcutFor(chord(keys), { ...EDITING, ...state })).toBe(command);
  });

  it("keeps the browser's default only for history, Escape and the mosaic mode", () => {
    const kept = (["undo", "redo", "clearSelection", "toggleMosaicMode"] as const).filter(
      (command) => !keepsDefault(command),
    );
    expect(kept).toEqual([]);
    for (const command of [
      "save",
      "open",
      "exportImage",
      "togglePanel",
      "deleteSelection",
      "nextPage",
      "previousPage",
    ] as const) {
      expect(keepsDefault(command)).toBe(false);
    }
  });
});

describe("isTypingTarget", () => {
  it.each([
    ["an input", () => document.createElement("input"), true],
    ["a text area", () => document.createElement("textarea"), true],
    ["a select", () => document.createElement("select"), true],
    [
      "editable content",
      () => {
        const div = document.createElement("div");
        div.setAttribute("contenteditable", "true");
        return div;
      },
      true,
    ],
    [
      "text inside editable content",
      () => {
        const div = document.createElement("div");
        div.setAttribute("contenteditable", "true");
        div.append(document.createElement("span"));
        document.body.append(div);
        return div.firstElementChild as HTMLElement;
      },
      true,
    ],
    ["a button", () => document.createElement("button"), false],
    ["the window", () => window, false],
  ])("%s: %s", (_name, make, expected) => {
    const target = make();
    if (target instanceof HTMLElement && !target.isConnected) document.body.append(target);
    expect(isTypingTarget(target)).toBe(expected);
    document.body.replaceChildren();
  });
});

describe("isTextEntryTarget", () => {
  const input = (type: string) => () => Object.assign(document.createElement("input"), { type });
  it.each([
    ["a text input", input("text"), true],
    ["a search input", input("search"), true],
    ["a number input", input("number"), true],
    ["a slider", input("range"), false],
    ["a check box", input("checkbox"), false],
    ["a colour input", input("color"), false],
    ["a text area", () => document.createElement("textarea"), true],
    ["a button", () => document.createElement("button"), false],
  ])("%s: %s", (_name, make, expected) => {
    expect(isTextEntryTarget(make())).toBe(expected);
  });
});

// The guided tour claims the keys as its feature's overlay (tour/tourKeys.test.tsx).
describe("modalOverlayOpen", () => {
  const closed = { openOverlays: [], showMissingWarning: false, missingPacks: [] };
  const missing = [{ id: "old-pack", name: { ja: "古いパック" } }];
  it.each([
    ["nothing up", closed, false],
    ["a feature's dialog", { ...closed, openOverlays: ["spreadPreview"] }, true],
    ["the missing-packs notice", { ...closed, showMissingWarning: true, missingPacks: missing }, true],
    ["the notice's flag without a missing pack (nothing shown)", { ...closed, showMissingWarning: true }, false],
  ])("%s → %s", (_name, dialogs, expected) => {
    expect(modalOverlayOpen(dialogs)).toBe(expected);
  });
});

describe("an overlay's keys", () => {
  // An overlay command on Escape, given after the editor's, which has its own Escape.
  const close = defineContextCommand({
    name: "closeSample",
    labelKey: null,
    keys: [{ overlay: "sample", test: (press) => press.key === "Escape", args: fixedArgs() }],
    run: () => {},
  });
  const commands = frameCommands(
    [...projectFilesFeature.commands, close],
    assembleEditor([layersFeature, pagesFeature]).documentCommands,
  );
  const nameFor = (keys: string, state: Partial<KeySituation>) =>
    keyCommandFor(commands.list, chord(keys), { ...EDITING, ...state })?.command.name ?? null;

  it.each<[string, Partial<KeySituation>, string | null]>([
    ["while it is up, its key comes before the editor's", { overlay: "sample", modalOpen: true }, "closeSample"],
    [
      "while it is up, from a field too (its test says so)",
      { overlay: "sample", modalOpen: true, ...IN_FIELD },
      "closeSample",
    ],
    ["while another overlay is up, its key is dead", { overlay: "other", modalOpen: true }, null],
    ["while no overlay is up, the editor's own key", {}, "setSelectedId"],
  ])("%s", (_name, state, expected) => {
    expect(nameFor("Escape", state)).toBe(expected);
  });

  it("leaves the keys it does not bind to the editor's commands", () => {
    expect(nameFor("ctrl+s", { overlay: "sample", modalOpen: true })).toBe("save");
  });
});
