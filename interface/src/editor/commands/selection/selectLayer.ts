import { defineCommand } from "../command";

/**
 * Selects one layer (or none) and loads a text layer's look into the text form; any other choice
 * only empties the form's text.
 */
export const selectLayer = defineCommand({
  name: "selectLayer",
  labelKey: null,
  history: "none",
  run(store, id: string | null): void {
    store.setSelection(id === null ? [] : [id]);
    const layer = id === null ? undefined : store.getState().page.layers.find((candidate) => candidate.id === id);
    store.setForm((form) => {
      if (layer?.type === "text") {
        const { fillGradient: _previous, ...rest } = form;
        return {
          ...rest,
          text: layer.text,
          font: layer.font,
          size: layer.size,
          fill: layer.fill,
          ...(layer.fillGradient ? { fillGradient: layer.fillGradient } : {}),
          stroke: layer.stroke,
          strokeWidth: layer.strokeWidth,
          orientation: layer.orientation,
          align: layer.align,
          lineJoin: layer.lineJoin,
        };
      }
      return form.text === "" ? form : { ...form, text: "" };
    });
  },
});
