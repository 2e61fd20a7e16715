// The text tool's commands on the editor: inserting a text layer from the form, and live-editing the
// selected text layer through the form.

import { sameGradient } from "../../document/gradient";
import { MAX_LAYERS, type Layer, type TextForm, type TextLayer } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";
import { TEXT_FORM_KEYS, TEXT_STATUS, isBlankText, textLayerName } from "./textConstants";

/**
 * The layer with the form's look. The form's optional keys replace the layer's, absent or not:
 * otherwise a layer could never go back from a gradient to a solid fill, or to full opacity.
 */
export function withTextForm(layer: TextLayer, form: TextForm): TextLayer {
  const { fillGradient: _gradient, opacity: _opacity, ...kept } = layer;
  return { ...kept, ...form, name: textLayerName(form.text) };
}

function sameTextLayer(a: TextLayer, b: TextLayer): boolean {
  return (
    a.name === b.name &&
    a.opacity === b.opacity &&
    sameGradient(a.fillGradient, b.fillGradient) &&
    TEXT_FORM_KEYS.every((key) => key === "fillGradient" || a[key] === b[key])
  );
}

/** Inserts the form as a new text layer, or ends editing of the selected text layer. */
export const insertText = defineCommand({
  name: "insertText",
  labelKey: (_form: TextForm, selectedIsText: boolean) =>
    selectedIsText ? "editor.text.update" : "editor.text.insert",
  history: "step",
  // Only a new layer changes the page: blank text and the end of an edit report what they report.
  editsPage: (state, form: TextForm, selectedIsText: boolean) =>
    isBlankText(form.text) || selectedIsText ? undefined : state.page,
  run(store, form: TextForm, selectedIsText: boolean): void {
    if (isBlankText(form.text)) {
      // Stored as it is, lock or not: the user pressed insert and must see why nothing happened.
      store.reportStatus(TEXT_STATUS.required);
      return;
    }
    if (selectedIsText) {
      // The form has been applied while the user typed; the button only ends the editing.
      store.setSelection([]);
      store.reportPageStatus(TEXT_STATUS.updated);
      return;
    }
    const { page } = store.getState();
    if (page.layers.length >= MAX_LAYERS) return;
    const id = store.newLayerId();
    const layer: TextLayer = {
      id,
      type: "text",
      name: textLayerName(form.text),
      x: page.canvas.width / 2,
      y: page.canvas.height / 2,
      scale: 1,
      rotation: 0,
      ...form,
    };
    if (!store.setLayers((layers): Layer[] => [...layers, layer])) return;
    store.setSelection([id]);
    store.reportPageStatus(TEXT_STATUS.inserted);
  },
});

/**
 * Writes the form, and applies it to the one selected unlocked text layer: one step per change that
 * changes the layer. The form itself is no page content, so a locked page still takes it.
 */
export const updateForm = defineCommand({
  name: "updateForm",
  labelKey: null,
  history: "step",
  run(store, form: TextForm): void {
    store.setForm(form);
    const { selectedIds, selected } = store.getState();
    if (selectedIds.length !== 1 || selected?.type !== "text" || selected.locked) return;
    const next = withTextForm(selected, form);
    // An unchanged look records no undo step.
    if (sameTextLayer(selected, next)) return;
    store.setLayers((layers) => layers.map((layer) => (layer.id === selected.id ? next : layer)));
  },
});
