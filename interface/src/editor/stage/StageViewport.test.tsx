import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { pageCanvasSize } from "../../document/paper";
import type { ImageLayer, Layer, PageTemplate, TextLayer } from "../../document/schema";
import { i18n, initI18n } from "../../i18n";
import type { AssetKind } from "../../packs/manifest";
import type { TextLayerContentProps } from "./layerViews";
import { StageViewport, recentreStage, type StageViewportProps } from "./StageViewport";

// jsdom has no PointerEvent: without one, button, buttons and pointerId never reach the handlers.
class TestPointerEvent extends MouseEvent {
  readonly pointerId: number;
  constructor(type: string, init: PointerEventInit = {}) {
    super(type, init);
    this.pointerId = init.pointerId ?? 1;
  }
}

beforeAll(async () => {
  if (!("PointerEvent" in window)) Object.assign(window, { PointerEvent: TestPointerEvent });
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

const canvas = pageCanvasSize("B5");
const fullPage: PageTemplate = {
  id: "full",
  printPreset: "B5",
  panels: [
    {
      id: "p1",
      points: [
        [0, 0],
        [canvas.width, 0],
        [canvas.width, canvas.height],
      ],
      offsetX: 0,
      offsetY: 0,
      scale: 1,
      rotation: 0,
    },
  ],
};

const text = (over: Partial<TextLayer> = {}): TextLayer => ({
  id: "t1",
  type: "text",
  name: "Hi",
  x: 100,
  y: 200,
  scale: 1,
  rotation: 0,
  text: "Hi",
  font: "Sans",
  size: 40,
  fill: "#000000",
  stroke: "#ffffff",
  strokeWidth: 0,
  orientation: "horizontal",
  align: "start",
  lineJoin: "round",
  ...over,
});

const artwork = (over: Partial<ImageLayer> = {}): ImageLayer => ({
  id: "a1",
  type: "image",
  name: "Boom",
  x: 300,
  y: 400,
  scale: 2,
  rotation: 30,
  width: 120,
  height: 80,
  svgSource: "missing-pack/boom",
  ...over,
});

const categories = new Map<string, AssetKind>([["core/bubble", "bubble"]]);

function renderStage(over: Partial<StageViewportProps> = {}) {
  const props: StageViewportProps = {
    canvas,
    locked: false,
    backgroundUrl: null,
    layers: [],
    zoom: 0.5,
    selectedIds: [],
    resolveLayerSrc: () => undefined,
    assetCategories: categories,
    onDeselect: vi.fn(),
    onZoomChange: vi.fn(),
    ...over,
  };
  const view = render(<StageViewport {...props} />);
  const viewport = view.container.querySelector<HTMLDivElement>(".tvk-viewport")!;
  const stage = view.container.querySelector<HTMLDivElement>(".tvk-stage")!;
  return { ...view, props, viewport, stage };
}

describe("page content", () => {
  it.each([
    ["no template, no background: the empty-page button", {}, true, false],
    ["a template: never the empty-page button", { template: fullPage }, false, false],
    ["a background without a template: the picture", { backgroundUrl: "blob:bg" }, false, true],
  ])("%s", (_name, over, empty, illustration) => {
    const { container, stage } = renderStage(over);
    expect(container.querySelector(".tvk-stage-empty") !== null).toBe(empty);
    expect(container.querySelector(".tvk-stage-illustration") !== null).toBe(illustration);
    expect(stage.classList.contains("is-empty")).toBe(!illustration);
  });

  it("the empty-page button asks for a background and does not deselect", () => {
    const onChooseBackground = vi.fn();
    const { container, props } = renderStage({ onChooseBackground });
    const button = container.querySelector<HTMLButtonElement>(".tvk-stage-empty")!;
    expect(button.textContent).toContain("Upload an illustration");
    fireEvent.pointerDown(button, { button: 0 });
    fireEvent.click(button);
    expect(onChooseBackground).toHaveBeenCalledTimes(1);
    expect(props.onDeselect).not.toHaveBeenCalled();
  });

  it("a print paper brings the pasteboard and the guides; without one there are neither", () => {
    const withPaper = renderStage({ template: fullPage });
    expect(withPaper.stage.classList.contains("has-pasteboard")).toBe(true);
    expect(withPaper.container.querySelector(".tvk-pasteboard")).not.toBeNull();
    const guides = withPaper.container.querySelector(".tvk-print-guides")!;
    expect(guides.querySelectorAll(".tvk-guide-bleed, .tvk-guide-trim, .tvk-guide-frame")).toHaveLength(3);
    expect(guides.querySelectorAll(".tvk-guide-tonbo line")).toHaveLength(24);
    cleanup();

    const { printPreset: _none, ...plain } = fullPage;
    const without = renderStage({ template: plain });
    expect(without.stage.classList.contains("has-pasteboard")).toBe(false);
    expect(without.container.querySelector(".tvk-pasteboard, .tvk-print-guides")).toBeNull();
  });

  it("sizes the stage by the zoom and shows the lock banner on a locked page", () => {
    const { stage, container } = renderStage({ zoom: 0.5, locked: true, backgroundColor: "#ffeedd" });
    expect(stage.style.width).toBe(`${canvas.width * 0.5}px`);
    expect(stage.style.height).toBe(`${canvas.height * 0.5}px`);
    expect(stage.classList.contains("is-locked")).toBe(true);
    expect(container.querySelector(".tvk-stage-lock[role=status]")?.textContent).toBe("Locked — editing is off");
  });
});

describe("layers", () => {
  it("a layer of a pack that is not installed is a placeholder at its saved size and position", () => {
    const { container } = renderStage({ layers: [artwork()], zoom: 0.5 });
    const element = container.querySelector<HTMLElement>('[data-layer-id="a1"]')!;
    expect(element.querySelector(".tvk-layer-missing")).not.toBeNull();
    expect(element.querySelector("img")).toBeNull();
    expect(element.style.width).toBe(`${120 * 2 * 0.5}px`);
    expect(element.style.height).toBe(`${80 * 2 * 0.5}px`);
    expect(element.style.transform).toBe("translate(150px, 200px) translate(-50%, -50%) rotate(30deg)");
  });

  it("a cropped picture shows its crop rectangle, shifted and clipped", () => {
    const layer = artwork({
      svgSource: "core/boom",
      crop: { x: 20, y: 10, width: 60, height: 40 },
      scale: 1,
      scaleY: 3,
    });
    const { container } = renderStage({ layers: [layer], zoom: 1, resolveLayerSrc: () => "data:boom" });
    const element = container.querySelector<HTMLElement>('[data-layer-id="a1"]')!;
    expect(element.style.width).toBe("60px");
    expect(element.style.height).toBe("120px");
    const content = element.querySelector<HTMLElement>(".tvk-layer-content")!;
    expect(content.classList.contains("tvk-layer-clip")).toBe(true);
    expect(content.style.transform).toBe("scale(1, 3)");
    const shifted = element.querySelector<HTMLElement>(".tvk-layer-artwork")!;
    expect([shifted.style.left, shifted.style.top]).toEqual(["-20px", "-10px"]);
    expect(element.querySelector("img")?.getAttribute("src")).toBe("data:boom");
  });

  it.each([
    ["a translucent text layer is translucent as a whole", text({ opacity: 0.5 }), "0.5"],
    ["a translucent bubble keeps its element opaque", artwork({ svgSource: "core/bubble", opacity: 0.5 }), ""],
    ["other translucent artwork is translucent as a whole", artwork({ svgSource: "core/boom", opacity: 0.5 }), "0.5"],
  ])("%s", (_name, layer, opacity) => {
    const { container } = renderStage({ layers: [layer as Layer], resolveLayerSrc: () => "data:x" });
    expect(container.querySelector<HTMLElement>(".tvk-layer")!.style.opacity).toBe(opacity);
  });

  it("hidden layers are not drawn; the selection is marked", () => {
    const { container } = renderStage({
      layers: [text(), artwork({ id: "a2", hidden: true })],
      selectedIds: ["t1"],
    });
    expect(container.querySelectorAll(".tvk-layer")).toHaveLength(1);
    expect(container.querySelector('[data-layer-id="t1"]')!.classList.contains("is-selected")).toBe(true);
  });

  it("a text layer is centred on its point and scaled by its scale times the zoom", () => {
    const { container } = renderStage({ layers: [text({ scale: 2, rotation: -15 })], zoom: 0.5 });
    const element = container.querySelector<HTMLElement>('[data-layer-id="t1"]')!;
    expect(element.style.transform).toBe("translate(50px, 100px) translate(-50%, -50%) rotate(-15deg) scale(1)");
  });

  it("presses: an unlocked layer starts a gesture, a locked one falls through and deselects", () => {
    const gesture = toolMock();
    const { container, props } = renderStage({
      layers: [text(), artwork({ id: "locked", locked: true })],
      pointer: gesture,
    });
    fireEvent.pointerDown(container.querySelector('[data-layer-id="t1"]')!, { button: 0 });
    expect(gesture.pointerDown).toHaveBeenCalledTimes(1);
    expect(gesture.pointerDown.mock.calls[0][1].id).toBe("t1");
    expect(props.onDeselect).not.toHaveBeenCalled();

    fireEvent.pointerDown(container.querySelector('[data-layer-id="locked"]')!, { button: 0 });
    expect(gesture.pointerDown).toHaveBeenCalledTimes(1);
    expect(props.onDeselect).toHaveBeenCalledTimes(1);
  });

  it("a right click on a locked layer still opens its menu and goes no further", () => {
    const onLayerContextMenu = vi.fn();
    const { container, props } = renderStage({ layers: [artwork({ locked: true })], onLayerContextMenu });
    fireEvent.contextMenu(container.querySelector('[data-layer-id="a1"]')!, { clientX: 5, clientY: 6 });
    expect(onLayerContextMenu).toHaveBeenCalledTimes(1);
    expect(props.onDeselect).not.toHaveBeenCalled();
  });

  it("a feature's view draws its kind, and an unchanged layer is not drawn again", () => {
    const renders: string[] = [];
    const Probe = ({ layer, form }: TextLayerContentProps) => {
      renders.push(layer.id);
      expect(form).toBe(layer);
      return <span className="probe">{layer.text}</span>;
    };
    const layerViews = { text: Probe };
    const first = text({ id: "t1" });
    const second = text({ id: "t2", text: "Yo" });
    const { container, rerender, props } = renderStage({ layers: [first, second], layerViews });
    expect(container.querySelectorAll(".probe")).toHaveLength(2);
    renders.length = 0;
    // A change of one layer redraws that layer only, even though the whole stage renders again.
    rerender(<StageViewport {...props} layers={[first, { ...second, x: 999 }]} onDeselect={vi.fn()} />);
    expect(renders).toEqual(["t2"]);
  });

  it("many layers keep the page's drawing order through moves, reorders and hiding, and an unchanged one keeps its element", () => {
    const layers = Array.from({ length: 30 }, (_, i) => text({ id: `t${i}`, x: i }));
    const ids = (root: HTMLElement) =>
      Array.from(root.querySelectorAll<HTMLElement>(".tvk-layer"), (element) => element.dataset.layerId);
    const { container, rerender, props } = renderStage({ layers });
    expect(ids(container)).toEqual(layers.map((layer) => layer.id));
    const untouched = container.querySelector('[data-layer-id="t3"]');

    const moved = layers.map((layer) => (layer.id === "t17" ? { ...layer, x: 500 } : layer));
    rerender(<StageViewport {...props} layers={moved} />);
    expect(container.querySelector('[data-layer-id="t3"]')).toBe(untouched);
    expect(container.querySelector<HTMLElement>('[data-layer-id="t17"]')!.style.transform).toContain(
      "translate(250px, ",
    );

    const reordered = [moved[29]!, ...moved.slice(0, 29)].map((layer) =>
      layer.id === "t5" ? { ...layer, hidden: true } : layer,
    );
    rerender(<StageViewport {...props} layers={reordered} />);
    expect(ids(container)).toEqual(reordered.filter((layer) => !layer.hidden).map((layer) => layer.id));
  });

  it("a full page's layers lie in short runs, so that a moved layer's element has few siblings", () => {
    // The web view restyles and lays out a moved element by walking its parent's children: a
    // hundred layers side by side made every move of one of them cost a walk of all of them.
    const layers = Array.from({ length: 100 }, (_, i) => text({ id: `t${i}`, x: i }));
    const { stage } = renderStage({ layers });
    const elements = [...stage.querySelectorAll<HTMLElement>(".tvk-layer")];
    expect(elements.map((element) => element.dataset.layerId)).toEqual(layers.map((layer) => layer.id));
    const parents = new Set(elements.map((element) => element.parentElement!));
    for (const parent of parents) expect(parent.children.length).toBeLessThanOrEqual(12);
    expect(stage.children.length).toBeLessThan(20);
  });
});

const editable = () => {
  const element = document.createElement("div");
  element.setAttribute("contenteditable", "true");
  element.tabIndex = 0;
  return element;
};

describe("zoom and pan", () => {
  const wheel = (target: Element, init: WheelEventInit) => {
    const event = new WheelEvent("wheel", { bubbles: true, cancelable: true, ...init });
    act(() => {
      target.dispatchEvent(event);
    });
    return event;
  };

  it.each([
    ["Ctrl+wheel up zooms in by one step", 1, { ctrlKey: true, deltaY: -53 }, 1.05],
    ["Ctrl+wheel down zooms out", 1, { ctrlKey: true, deltaY: 53 }, 0.95],
    ["at the maximum, up changes nothing", 3, { ctrlKey: true, deltaY: -1 }, null],
    ["at the minimum, down changes nothing", 0.15, { ctrlKey: true, deltaY: 1 }, null],
    ["a sideways wheel changes nothing", 1, { ctrlKey: true, deltaX: 30 }, null],
    ["without Ctrl nothing happens", 1, { deltaY: -53 }, null],
  ])("%s, and the wheel never scrolls", (_name, zoom, init, expected) => {
    const { viewport, props } = renderStage({ zoom });
    const event = wheel(viewport, init);
    expect(event.defaultPrevented).toBe(true);
    if (expected === null) expect(props.onZoomChange).not.toHaveBeenCalled();
    else expect(props.onZoomChange).toHaveBeenCalledWith(expected);
  });

  it("moves the stage so that the point under the pointer stays put", () => {
    const { viewport, stage } = renderStage({ zoom: 1 });
    viewport.getBoundingClientRect = () => ({
      left: 0,
      top: 0,
      width: 800,
      height: 600,
      right: 800,
      bottom: 600,
      x: 0,
      y: 0,
      toJSON: () => ({}),
    });
    // 200 px right of and 100 px above the centre: the offset becomes d − d × 1.05.
    wheel(viewport, { ctrlKey: true, deltaY: -1, clientX: 600, clientY: 200 });
    expect(stage.style.transform).toBe("translate(calc(-50% + -10px), calc(-50% + 5px))");
  });

  it("a recentre request drops the pan", () => {
    const { viewport, stage } = renderStage({ zoom: 1 });
    viewport.getBoundingClientRect = () => ({
      left: 0,
      top: 0,
      width: 800,
      height: 600,
      right: 800,
      bottom: 600,
      x: 0,
      y: 0,
      toJSON: () => ({}),
    });
    wheel(viewport, { ctrlKey: true, deltaY: -1, clientX: 600, clientY: 200 });
    act(() => recentreStage(viewport));
    expect(stage.style.transform).toBe("translate(calc(-50% + 0px), calc(-50% + 0px))");
  });

  const keyOn = (target: Element | Window, type: "keydown" | "keyup") => {
    const event = new KeyboardEvent(type, { key: " ", code: "Space", bubbles: true, cancelable: true });
    act(() => {
      target.dispatchEvent(event);
    });
    return event;
  };

  it("Space arms panning outside text fields, and releasing or leaving the window disarms it", () => {
    const { viewport } = renderStage();
    const down = keyOn(document.body, "keydown");
    expect(down.defaultPrevented).toBe(true);
    expect(viewport.classList.contains("is-pan-ready")).toBe(true);
    keyOn(document.body, "keyup");
    expect(viewport.classList.contains("is-pan-ready")).toBe(false);
    keyOn(document.body, "keydown");
    act(() => {
      window.dispatchEvent(new Event("blur"));
    });
    expect(viewport.classList.contains("is-pan-ready")).toBe(false);
  });

  it.each([
    ["a text box", () => document.createElement("input")],
    ["a text area", () => document.createElement("textarea")],
    ["an editable element", editable],
  ])("Space typed in %s types a space and does not arm panning", (_name, make) => {
    const { viewport } = renderStage();
    const field = make();
    document.body.append(field);
    field.focus();
    const down = keyOn(field, "keydown");
    expect(down.defaultPrevented).toBe(false);
    expect(viewport.classList.contains("is-pan-ready")).toBe(false);
    field.remove();
  });

  it("a Space-drag pans the stage by the pointer's movement and no gesture sees it", () => {
    const gesture = toolMock();
    const { viewport, stage, container } = renderStage({ layers: [text()], pointer: gesture });
    keyOn(document.body, "keydown");
    const layer = container.querySelector('[data-layer-id="t1"]')!;
    fireEvent.pointerDown(layer, { button: 0, pointerId: 1, clientX: 100, clientY: 100 });
    expect(viewport.classList.contains("is-panning")).toBe(true);
    fireEvent.pointerMove(viewport, { pointerId: 1, buttons: 1, clientX: 130, clientY: 80 });
    expect(stage.style.transform).toBe("translate(calc(-50% + 30px), calc(-50% + -20px))");
    fireEvent.pointerUp(viewport, { pointerId: 1, clientX: 130, clientY: 80 });
    expect(viewport.classList.contains("is-panning")).toBe(false);
    expect(gesture.pointerDown).not.toHaveBeenCalled();
    expect(gesture.pointerMove).not.toHaveBeenCalled();
    expect(gesture.pointerUp).not.toHaveBeenCalled();
    keyOn(document.body, "keyup");
  });

  it("the pan returns to the centre when the canvas size changes, not for another page of the same size", () => {
    const { viewport, stage, rerender, props } = renderStage({ zoom: 1 });
    viewport.getBoundingClientRect = () => ({
      left: 0,
      top: 0,
      width: 800,
      height: 600,
      right: 800,
      bottom: 600,
      x: 0,
      y: 0,
      toJSON: () => ({}),
    });
    wheel(viewport, { ctrlKey: true, deltaY: -1, clientX: 600, clientY: 200 });
    const panned = stage.style.transform;
    rerender(<StageViewport {...props} layers={[text()]} />);
    expect(stage.style.transform).toBe(panned);
    rerender(<StageViewport {...props} canvas={{ width: 500, height: 500 }} />);
    expect(stage.style.transform).toBe("translate(calc(-50% + 0px), calc(-50% + 0px))");
  });
});

function toolMock(takes = false) {
  return {
    pointerDown: vi.fn(),
    pointerMove: vi.fn(() => takes),
    pointerUp: vi.fn(() => takes),
    pointerCancel: vi.fn(() => takes),
  };
}

describe("pointer routing", () => {
  it("offers every move, release and cancel to the pointer tool, which knows its own order", () => {
    const tool = toolMock(true);
    const { viewport } = renderStage({ pointer: tool });
    fireEvent.pointerMove(viewport, { pointerId: 1, buttons: 1 });
    fireEvent.pointerUp(viewport, { pointerId: 1 });
    fireEvent.pointerCancel(viewport, { pointerId: 2 });
    expect(tool.pointerMove).toHaveBeenCalledTimes(1);
    expect(tool.pointerUp).toHaveBeenCalledTimes(1);
    expect(tool.pointerCancel).toHaveBeenCalledTimes(1);
  });

  it("a press beside the page deselects; file drags are swallowed, never inserted here", () => {
    const { container, props, viewport } = renderStage();
    fireEvent.pointerDown(container.querySelector(".tvk-stage-wrap")!, { button: 0 });
    expect(props.onDeselect).toHaveBeenCalledTimes(1);
    const drop = new Event("drop", { bubbles: true, cancelable: true });
    Object.defineProperty(drop, "dataTransfer", { value: { types: ["Files"], files: [] } });
    viewport.dispatchEvent(drop);
    expect(drop.defaultPrevented).toBe(true);
  });
});
