import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../i18n";
import { pictureLayer } from "../editor/canvas/testLayers";
import { editorTestProps } from "../editor/context/editorTesting";
import { renderInEditor } from "../app/appTesting";
import { MosaicToolPanel } from "./MosaicToolPanel";
import { mosaicFeature } from ".";
import { pagesFeature } from "../pages";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function setup() {
  const context = renderInEditor(<MosaicToolPanel />, editorTestProps(), [mosaicFeature, pagesFeature]);
  act(() => context().tool.setTool("mosaic"));
  return context;
}

const hint = () => document.querySelector(".tvk-mosaic-hint")?.textContent;
const pressed = () =>
  [...document.querySelectorAll(".tvk-mosaic-segment.is-active")].map(
    (button) => (button as HTMLElement).dataset.subTool,
  );

describe("the mosaic panel", () => {
  it("switches to select mode from the pressed sub-tool, and back by another one", () => {
    const context = setup();
    expect(pressed()).toEqual(["brush"]);
    fireEvent.click(screen.getByRole("button", { name: "Brush" }));
    expect(context().mosaic.selectMode).toBe(true);
    expect(pressed()).toEqual([]);
    expect(hint()).toBe(i18n.t("editor.mosaic.selectHint"));
    expect(screen.queryByRole("slider")).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Black bar" }));
    expect(context().mosaic.selectMode).toBe(false);
    expect(pressed()).toEqual(["nori"]);
    expect(screen.getByText("Bar width")).toBeTruthy();
    // Bars have no filter type.
    expect(screen.queryByRole("button", { name: "Blocks" })).toBeNull();
  });

  it("shows the blur readout as its word and number, and each setting is a step of the page's history", () => {
    const context = setup();
    fireEvent.click(screen.getByRole("button", { name: "Blur" }));
    expect(context().editor.page.mosaic?.type).toBe("blur");
    const slider = screen.getByRole("slider", { name: /Blur strength/ });
    fireEvent.change(slider, { target: { value: "50" } });
    expect(slider.closest(".tvk-mosaic-field")?.querySelector("output")?.textContent).toBe(
      `${i18n.t("editor.mosaic.strength.medium")} (50)`,
    );
    expect(context().editor.history.heldSnapshots()).toHaveLength(2);
  });

  it("says so while the preview is made, and pauses while a layer is selected or the page is locked, where clearing is off too", async () => {
    const context = setup();
    expect(hint()).toBe(i18n.t("editor.mosaic.rendering"));
    await vi.waitFor(() => expect(hint()).toBe(i18n.t("editor.mosaic.hint")));
    act(() => {
      context().editor.setLayers(() => [pictureLayer("p1")]);
      context().editor.selectLayer("p1");
    });
    expect(hint()).toBe(i18n.t("editor.mosaic.paused"));
    act(() => {
      context().editor.selectLayer(null);
      context().editor.setMosaicMask(new Uint8Array([137, 80]));
    });
    expect((document.querySelector(".tvk-mosaic-clear") as HTMLButtonElement).disabled).toBe(false);
    act(() => void context().editor.setPageLocked(context().editor.page.id, true));
    expect(hint()).toBe(i18n.t("editor.mosaic.paused"));
    expect((document.querySelector(".tvk-mosaic-clear") as HTMLButtonElement).disabled).toBe(true);
  });

  it("takes Ctrl+Z and Ctrl+Y for its own history and Escape for select mode, only while it is the tool", () => {
    const context = setup();
    // The first start's tour is a modal overlay, behind which Escape is not the tool's.
    act(() => context().tutorial.complete());
    act(() => {
      context().mosaic.beginStroke({ x: 10, y: 10 });
      context().mosaic.endStroke({ x: 30, y: 10 });
    });
    const slider = screen.getByRole("slider", { name: /Brush size/ });
    slider.focus();
    act(() => void fireEvent.keyDown(slider, { key: "z", ctrlKey: true }));
    expect([context().mosaic.canUndo, context().mosaic.canRedo]).toEqual([false, true]);
    act(() => void fireEvent.keyDown(window, { key: "y", ctrlKey: true }));
    expect([context().mosaic.canUndo, context().mosaic.canRedo]).toEqual([true, false]);

    act(() => void fireEvent.keyDown(window, { key: "Escape" }));
    expect(context().mosaic.selectMode).toBe(true);
    act(() => void fireEvent.keyDown(window, { key: "Escape" }));
    expect(context().mosaic.selectMode).toBe(false);

    act(() => context().tool.setTool("pages"));
    act(() => void fireEvent.keyDown(window, { key: "z", ctrlKey: true }));
    act(() => context().tool.setTool("mosaic"));
    expect(context().mosaic.canUndo).toBe(true);
  });
});
