import { describe, expect, it } from "vitest";
import type { ImageLayer, Layer } from "../../document/schema";
import type { RecordOptions } from "../../editor/store/pageHistory";
import { createTailCommands } from "./tailCommands";

function bubble(extra: Partial<ImageLayer> = {}): ImageLayer {
  return { id: "b", type: "image", name: "b", x: 0, y: 0, scale: 1, rotation: 0, svgSource: "p/bubble", width: 300, height: 200, ...extra };
}

const text: Layer = {
  id: "t", type: "text", name: "t", x: 0, y: 0, scale: 1, rotation: 0, text: "a", font: "f", size: 20, fill: "#000000",
  stroke: "#ffffff", strokeWidth: 0, orientation: "horizontal", align: "start", lineJoin: "round",
};

/** A page of layers behind the commands, with the selected bubble looked up by id. */
function page(layers: Layer[], selectedId: string | null) {
  const state = { layers, steps: [] as (RecordOptions | undefined)[] };
  const commands = createTailCommands({
    setLayers(change, options) {
      state.layers = change(state.layers);
      state.steps.push(options);
      return true;
    },
    selectedBubble: () => (state.layers.find((layer) => layer.id === selectedId && layer.type === "image") as ImageLayer | undefined) ?? null,
  });
  const bubbleTail = () => (state.layers.find((layer) => layer.id === "b") as ImageLayer).bubbleTail;
  return { state, commands, bubbleTail };
}

describe("tail commands", () => {
  it("add the default tail, change its shape keeping its points, and remove it", () => {
    const { commands, bubbleTail, state } = page([text, bubble()], "b");
    expect(commands.addSelectedBubbleTail()).toBe(true);
    expect(bubbleTail()).toEqual({ baseStart: { x: 114, y: 156 }, tip: { x: 216, y: 236 }, baseEnd: { x: 186, y: 156 }, shape: "triangle" });
    commands.updateBubbleTail("b", { ...bubbleTail()!, curveStart: { x: 1, y: 2 } });
    commands.changeSelectedBubbleTailShape("thought");
    expect(bubbleTail()).toMatchObject({ shape: "thought", curveStart: { x: 1, y: 2 }, tip: { x: 216, y: 236 } });
    commands.removeSelectedBubbleTail();
    expect("bubbleTail" in state.layers[1]).toBe(false);
    expect(state.layers[0]).toBe(text);
    expect(state.steps).toHaveLength(4);
  });

  it("give a bubble without a tail a default tail of the chosen shape, replacing nothing else", () => {
    const { commands, bubbleTail } = page([bubble({ crop: { x: 0, y: 0, width: 100, height: 100 } })], "b");
    commands.changeSelectedBubbleTailShape("thought");
    expect(bubbleTail()).toMatchObject({ shape: "thought", baseStart: { x: 38, y: 78 } });
  });

  it("do nothing without a selected bubble, and pass the coalescing of drags on", () => {
    const { commands, state } = page([bubble()], null);
    expect(commands.addSelectedBubbleTail()).toBe(false);
    expect(commands.changeSelectedBubbleTailShape("triangle")).toBe(false);
    expect(state.steps).toEqual([]);
    commands.updateBubbleTail("b", { baseStart: { x: 0, y: 0 }, tip: { x: 1, y: 1 }, baseEnd: { x: 2, y: 0 }, shape: "triangle" }, { coalesce: true });
    expect(state.steps).toEqual([{ coalesce: true }]);
    // A tail never lands on a text layer of the same id.
    const texts = page([text], "t");
    texts.commands.updateBubbleTail("t", { baseStart: { x: 0, y: 0 }, tip: { x: 1, y: 1 }, baseEnd: { x: 2, y: 0 }, shape: "triangle" });
    expect(texts.state.layers[0]).toBe(text);
  });
});
