import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { PageTemplate } from "../document/schema";
import { i18n, initI18n } from "../i18n";
import { DEFAULT_IMAGE_TRANSFORM } from "./templates/templates";
import { builtinTemplateById } from "./templates/builtinTemplates";
import { TemplateView, type TemplateViewProps } from "./TemplateView";

// jsdom has no PointerEvent: without one, the button never reaches the handlers.
class TestPointerEvent extends MouseEvent {}

beforeAll(async () => {
  if (!("PointerEvent" in window)) Object.assign(window, { PointerEvent: TestPointerEvent });
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

const B5 = { width: 1066, height: 1491 };

function pageTemplate(id: string, { withPaper = true } = {}): PageTemplate {
  const entry = builtinTemplateById(id)!;
  return {
    id,
    panels: entry.panels.map((panel) => ({ ...panel, ...DEFAULT_IMAGE_TRANSFORM })),
    ...(withPaper ? { printPreset: "B5" as const } : {}),
  };
}

function show(overrides: Partial<TemplateViewProps> = {}, onStagePress?: () => void) {
  const props: TemplateViewProps = {
    template: pageTemplate("2koma-03"),
    canvas: B5,
    zoom: 0.5,
    locked: false,
    selectedPanelId: null,
    dropTargetId: null,
    imageSrc: () => undefined,
    onSelectPanel: vi.fn(),
    ...overrides,
  };
  // The stage under the view takes a press that reaches it as a click on the empty page.
  return {
    props,
    view: render(
      <div onPointerDown={onStagePress}>
        <TemplateView {...props} />
      </div>,
    ),
  };
}

describe("the template on the stage", () => {
  it("shows one clipped slot per panel in list order, numbered by position", () => {
    // 4koma-04 lists its panels out of id order: the numbers follow the list.
    const { view } = show({ template: pageTemplate("4koma-04") });
    const slots = [...view.container.querySelectorAll(".tvk-panel-slot")];
    expect(slots.map((slot) => slot.getAttribute("data-panel-id"))).toEqual([
      "panel-1",
      "panel-2",
      "panel-3",
      "panel-4",
    ]);
    expect((slots[0] as HTMLElement).style.clipPath).toBe(
      "polygon(248.1332px 60.9439px, 479.133px 60.9439px, 479.133px 684.5561px, 248.1332px 684.5561px)",
    );
    expect(screen.getAllByRole("button").map((button) => button.getAttribute("aria-label"))).toEqual([
      "Add an image to panel 1",
      "Add an image to panel 2",
      "Add an image to panel 3",
      "Add an image to panel 4",
    ]);
  });

  it("draws frame lines only inside the base frame, and none on a page without paper", () => {
    const { view } = show();
    const lines = [...view.container.querySelectorAll(".tvk-panel-outline.tvk-frame-lines line")];
    expect(lines.map((line) => [line.getAttribute("y1"), line.getAttribute("y2")])).toEqual([
      ["731.3245", "731.3245"],
      ["759.6755", "759.6755"],
    ]);
    expect(lines[0].getAttribute("stroke")).toBe("#231815");
    expect(Number(lines[0].getAttribute("stroke-width"))).toBeCloseTo(3.969, 3);
    expect(lines[0].getAttribute("stroke-linecap")).toBe("square");
    cleanup();

    const paperless = show({ template: pageTemplate("2koma-03", { withPaper: false }) });
    expect(paperless.view.container.querySelector(".tvk-frame-lines")).toBeNull();
  });

  it("selects a panel on a primary press without letting the stage clear the selection", () => {
    const onStage = vi.fn();
    const { props, view } = show({}, onStage);
    fireEvent.pointerDown(view.container.querySelectorAll(".tvk-panel-slot")[1], { button: 0 });
    expect(props.onSelectPanel).toHaveBeenCalledWith("panel-2");
    expect(onStage).not.toHaveBeenCalled();
    fireEvent.pointerDown(view.container.querySelectorAll(".tvk-panel-slot")[0], { button: 2 });
    expect(props.onSelectPanel).toHaveBeenCalledTimes(1);
  });

  it("marks the selected panel and the drop target, and disables the empty panels of a locked page", () => {
    const { view } = show({ selectedPanelId: "panel-1", dropTargetId: "panel-2", locked: true });
    const [first, second] = view.container.querySelectorAll(".tvk-panel-slot");
    expect(first.className).toBe("tvk-panel-slot is-selected");
    expect(second.className).toBe("tvk-panel-slot is-drop-target");
    expect(view.container.querySelector(".tvk-selected-outline polygon")).not.toBeNull();
    expect(view.container.querySelector(".tvk-panel-outline.tvk-drop-target-outline polygon")).not.toBeNull();
    expect(screen.getAllByRole("button").every((button) => (button as HTMLButtonElement).disabled)).toBe(true);
  });

  it("shows a panel's picture with its number badge in place of the empty button", () => {
    const template = pageTemplate("2koma-03");
    template.panels[0] = {
      ...template.panels[0],
      imageFile: "pages/page-1/panels/panel-1.png",
      imageWidth: 100,
      imageHeight: 50,
      scale: 2,
      offsetX: 10,
      offsetY: 20,
    };
    const { view } = show({ template, imageSrc: (id) => (id === "panel-1" ? "blob:picture" : undefined) });
    const picture = view.container.querySelector(".tvk-panel-image") as HTMLImageElement;
    expect(picture.getAttribute("src")).toBe("blob:picture");
    expect([picture.style.left, picture.style.top, picture.style.width, picture.style.height]).toEqual([
      "5px",
      "10px",
      "100px",
      "50px",
    ]);
    expect(view.container.querySelector(".tvk-panel-number")?.textContent).toBe("Panel 1");
    expect(screen.getAllByRole("button")).toHaveLength(1);
  });
});
