import { act, renderHook } from "@testing-library/react";
import { APP_COMPOSITION } from "../../app/appTesting";
import { describe, expect, it } from "vitest";
import type { Layer, TextForm, TextLayer } from "../../document/schema";
import { useEditorController } from "../../editor/context/useEditorController";
import { createEditor as createEditorStore } from "../../editor/commands/editor";
import { DEFAULT_TEXT_FORM } from "./textConstants";
import { editorTestProps } from "../../editor/context/editorTesting";
import { insertText, updateForm } from "./textOperations";
import { PAGE_COMMANDS } from "../../pages/commands";

const form = (changes: Partial<TextForm> = {}): TextForm => ({ ...DEFAULT_TEXT_FORM, text: "ゴゴゴ", ...changes });

function setup() {
  const store = createEditorStore({ commands: [insertText, updateForm, ...PAGE_COMMANDS] });
  const text = store;
  const layers = () => store.getState().page.layers;
  const insert = (changes: Partial<TextForm> = {}) => {
    const value = form(changes);
    store.setForm(value);
    text.insertText(value, store.getState().selected?.type === "text");
  };
  return { store, text, layers, insert };
}

function textLayer(id: string, changes: Partial<TextLayer> = {}): TextLayer {
  return {
    id,
    type: "text",
    name: "old",
    x: 10,
    y: 20,
    scale: 2,
    rotation: 30,
    ...DEFAULT_TEXT_FORM,
    text: "old",
    ...changes,
  };
}

function withLayers(store: ReturnType<typeof createEditorStore>, layers: Layer[]) {
  store.setProject((project) => ({ ...project, pages: project.pages.map((page) => ({ ...page, layers })) }));
}

describe("insertText", () => {
  it("places a new layer at the canvas centre with every form key, selects it and records one step", () => {
    const { store, layers, insert } = setup();
    insert({ opacity: 0.5, fillGradient: { type: "linear", from: "#ff0000", to: "#0000ff", angle: 90 } });
    const [layer] = layers();
    const { canvas } = store.getState().page;
    expect(layer).toEqual({
      id: layer.id,
      type: "text",
      name: "ゴゴゴ",
      x: canvas.width / 2,
      y: canvas.height / 2,
      scale: 1,
      rotation: 0,
      ...form({ opacity: 0.5, fillGradient: { type: "linear", from: "#ff0000", to: "#0000ff", angle: 90 } }),
    });
    expect(store.getState().selectedIds).toEqual([layer.id]);
    expect(store.getState().status).toBe("editor.status.textInserted");
    store.history.undo();
    expect(layers()).toEqual([]);
  });

  it.each([
    ["empty", ""],
    ["white space", " \n\t　"],
  ])("refuses %s text with the text-required status, even over a selected text layer", (_, blank) => {
    const { store, layers, text } = setup();
    text.insertText(form({ text: blank }), false);
    expect(store.getState().status).toBe("editor.status.textRequired");
    withLayers(store, [textLayer("t1")]);
    store.selectLayer("t1");
    text.insertText(form({ text: blank }), true);
    expect(store.getState().status).toBe("editor.status.textRequired");
    expect(store.getState().selectedIds).toEqual(["t1"]);
    expect(layers()).toHaveLength(1);
  });

  it.each([false, true])("with a selected text layer (locked: %s) only ends the editing", (locked) => {
    const { store, layers, text } = setup();
    withLayers(store, [textLayer("t1", locked ? { locked: true } : {})]);
    store.selectLayer("t1");
    text.insertText(form({ text: "new" }), true);
    expect(layers()).toHaveLength(1);
    expect(store.getState().selectedIds).toEqual([]);
    expect(store.getState().status).toBe("editor.status.textUpdated");
    expect(store.getState().canUndo).toBe(false);
  });

  it("adds nothing on a locked page or a page of 100 layers", () => {
    const { store, layers, insert, text } = setup();
    store.setPageLocked(store.getState().page.id, true);
    insert();
    expect(layers()).toEqual([]);
    expect(store.getState().status).toBe("editor.status.pageLocked");

    store.setPageLocked(store.getState().page.id, false);
    const full = Array.from({ length: 100 }, (_, i) => textLayer(`t${i}`));
    withLayers(store, full);
    const image: Layer = {
      id: "picture",
      type: "image",
      name: "p",
      x: 0,
      y: 0,
      scale: 1,
      rotation: 0,
      imageFile: "a.png",
      width: 5,
      height: 5,
    };
    withLayers(store, [...full.slice(1), image]);
    store.setSelectedId("picture");
    text.insertText(form(), false);
    expect(layers()).toBe(store.getState().page.layers);
    expect(layers()).toHaveLength(100);
    expect(store.getState().selectedIds).toEqual(["picture"]);
  });

  it("keeps the whole text of 300 characters and names the layer after the first 255", () => {
    const { layers, insert } = setup();
    insert({ text: "字".repeat(300) });
    const layer = layers()[0] as TextLayer;
    expect(layer.text).toHaveLength(300);
    expect(layer.name).toBe("字".repeat(255));
  });
});

describe("updateForm", () => {
  it("rewrites the one selected unlocked text layer, keeping its place, one step per change", () => {
    const { store, layers, text } = setup();
    withLayers(store, [
      textLayer("t1", { opacity: 0.4, fillGradient: { type: "linear", from: "#000", to: "#fff", angle: 0 } }),
    ]);
    store.selectLayer("t1");
    const next = { ...store.getState().project.editor.form, text: "ドン", size: 80 };
    text.updateForm(next);
    expect(layers()[0]).toEqual({
      id: "t1",
      type: "text",
      name: "ドン",
      x: 10,
      y: 20,
      scale: 2,
      rotation: 30,
      ...next,
    });
    text.updateForm({ ...next, text: "" });
    expect(layers()[0]).toMatchObject({ text: "", name: "Text" });
    store.history.undo();
    expect(layers()[0]).toMatchObject({ text: "ドン", name: "ドン" });
    store.history.undo();
    expect(layers()[0]).toMatchObject({ text: "old", size: 64 });
  });

  it("records no step for a form that changes nothing on the layer", () => {
    const { store, text } = setup();
    withLayers(store, [textLayer("t1")]);
    store.selectLayer("t1");
    text.updateForm(store.getState().project.editor.form);
    expect(store.getState().canUndo).toBe(false);
  });

  it.each([
    [
      "a locked text layer",
      (s: ReturnType<typeof createEditorStore>) => (
        withLayers(s, [textLayer("t1", { locked: true })]),
        s.selectLayer("t1")
      ),
    ],
    [
      "two selected layers",
      (s: ReturnType<typeof createEditorStore>) => (
        withLayers(s, [textLayer("t1"), textLayer("t2")]),
        s.selectLayer("t1"),
        s.toggleSelectedLayer("t2")
      ),
    ],
    ["nothing selected", (s: ReturnType<typeof createEditorStore>) => withLayers(s, [textLayer("t1")])],
  ])("with %s changes only the form", (_, arrange) => {
    const { store, layers, text } = setup();
    arrange(store);
    const before = layers();
    text.updateForm(form({ text: "changed" }));
    expect(layers()).toBe(before);
    expect(store.getState().project.editor.form.text).toBe("changed");
    expect(store.getState().canUndo).toBe(false);
  });

  it("on a locked page changes the form and reports the lock", () => {
    const { store, layers, text } = setup();
    withLayers(store, [textLayer("t1")]);
    store.selectLayer("t1");
    store.setPageLocked(store.getState().page.id, true);
    store.selectLayer("t1");
    text.updateForm(form({ text: "changed" }));
    expect(store.getState().status).toBe("editor.status.pageLocked");
    expect(store.getState().project.editor.form.text).toBe("changed");
    expect((layers()[0] as TextLayer).text).toBe("old");
  });
});

describe("form and selection", () => {
  it("selecting a text layer fills the form from it, keeping the form's opacity; other selections clear the text", () => {
    const { store } = setup();
    store.setForm(form({ opacity: 0.3 }));
    withLayers(store, [textLayer("t1", { orientation: "vertical", size: 99, opacity: 0.8 })]);
    store.selectLayer("t1");
    expect(store.getState().project.editor.form).toEqual({
      ...DEFAULT_TEXT_FORM,
      text: "old",
      orientation: "vertical",
      size: 99,
      opacity: 0.3,
    });
    store.selectLayer(null);
    expect(store.getState().project.editor.form).toMatchObject({ text: "", orientation: "vertical", size: 99 });
  });
});

describe("the text-required outcome in the editor", () => {
  it("flashes every time it is reported", () => {
    const props = editorTestProps();
    const { result } = renderHook(() => useEditorController(props, APP_COMPOSITION));
    const text = () => result.current.editor;
    act(() => text().insertText(form({ text: "  " }), false));
    expect(result.current.flash.flash?.messageKey).toBe("editor.status.textRequired");
    const first = result.current.flash.flash?.id;
    act(() => text().insertText(form({ text: "" }), false));
    expect(result.current.flash.flash?.messageKey).toBe("editor.status.textRequired");
    expect(result.current.flash.flash?.id).not.toBe(first);
  });
});
