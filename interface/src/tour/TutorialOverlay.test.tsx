import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../i18n";
import { TutorialOverlay } from "./TutorialOverlay";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] });
  Object.assign(window, { innerWidth: 1280, innerHeight: 800 });
});
afterEach(() => {
  cleanup();
  document.body.innerHTML = "";
  vi.useRealTimers();
});

/** An element of the editor carrying a tour target, at a fixed place on screen. */
function targetAt(target: string, rect: { left: number; top: number; width: number; height: number }) {
  const element = document.createElement("div");
  element.setAttribute("data-tutorial-target", target);
  element.getBoundingClientRect = () =>
    ({ ...rect, x: rect.left, y: rect.top, right: rect.left + rect.width, bottom: rect.top + rect.height }) as DOMRect;
  document.body.append(element);
  return element;
}

function renderTour(step: number) {
  const onStepChange = vi.fn();
  const onComplete = vi.fn();
  const view = render(<TutorialOverlay open step={step} onStepChange={onStepChange} onComplete={onComplete} />);
  const rerender = (next: number, open = true) =>
    view.rerender(<TutorialOverlay open={open} step={next} onStepChange={onStepChange} onComplete={onComplete} />);
  return { onStepChange, onComplete, rerender };
}

const nextFrame = () => act(() => void vi.advanceTimersToNextFrame());
const popover = () => screen.getByRole("dialog");
const spotlightHole = () => document.querySelector("#tutorial-spotlight-mask rect[fill='black']");
const ring = () => document.querySelector<HTMLElement>(".tutorial-focus-ring");

describe("TutorialOverlay", () => {
  it("renders nothing while closed", () => {
    render(<TutorialOverlay open={false} step={0} onStepChange={() => {}} onComplete={() => {}} />);
    expect(document.querySelector(".tutorial-layer")).toBeNull();
  });

  it("shows the first step with its progress, Back disabled and Next going forward", () => {
    const { onStepChange } = renderTour(0);
    expect(popover().getAttribute("aria-labelledby")).toBe("tutorial-title");
    expect(screen.getByRole("dialog", { name: "Welcome! This is the Brindlework" })).toBe(popover());
    expect(popover().querySelector(".tutorial-progress")!.textContent).toBe("Step 1 of 6");
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Back" }).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    expect(onStepChange).toHaveBeenCalledWith(1);
    // Portalled to the body, above the editor.
    expect(document.querySelector(".tutorial-layer")!.parentElement).toBe(document.body);
  });

  it("goes back from a middle step and finishes on the last one", () => {
    const { onStepChange, onComplete, rerender } = renderTour(2);
    fireEvent.click(screen.getByRole("button", { name: "Back" }));
    expect(onStepChange).toHaveBeenLastCalledWith(1);
    rerender(5);
    expect(screen.queryByRole("button", { name: "Next" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Start editing" }));
    expect(onStepChange).toHaveBeenLastCalledWith(0);
    expect(onComplete).toHaveBeenCalledTimes(1);
  });

  // Escape is the tour's key in the editor (tourKeys.test.tsx).
  it.each([["the close button", () => fireEvent.click(screen.getByRole("button", { name: "Dismiss" }))]])(
    "finishes the tour with %s",
    (_, finish) => {
      const { onStepChange, onComplete } = renderTour(3);
      finish();
      expect(onStepChange).toHaveBeenCalledWith(0);
      expect(onComplete).toHaveBeenCalledTimes(1);
    },
  );

  it("cuts the spotlight around the step's element on the next frame and follows it to the next step", () => {
    const brand = targetAt("welcome", { left: 20, top: 20, width: 200, height: 40 });
    const canvas = targetAt("canvas", { left: 500, top: 100, width: 600, height: 500 });
    const { rerender } = renderTour(0);
    expect(brand.getAttribute("data-tutorial-active")).toBe("true");
    expect(spotlightHole()).toBeNull();
    nextFrame();
    expect(spotlightHole()!.getAttribute("x")).toBe("12");
    expect(spotlightHole()!.getAttribute("width")).toBe("216");
    expect(spotlightHole()!.getAttribute("rx")).toBe("10");
    expect([ring()!.style.left, ring()!.style.top, ring()!.style.width, ring()!.style.height]).toEqual([
      "12px",
      "12px",
      "216px",
      "56px",
    ]);
    expect([popover().style.left, popover().style.top]).toEqual(["246px", "16px"]);

    rerender(4);
    nextFrame();
    expect(brand.hasAttribute("data-tutorial-active")).toBe(false);
    expect(canvas.getAttribute("data-tutorial-active")).toBe("true");
    // No room on the right: the popover goes to the left of the spot.
    expect([ring()!.style.left, ring()!.style.top]).toEqual(["492px", "92px"]);
    expect([popover().style.left, popover().style.top]).toEqual(["114px", "92px"]);

    rerender(4, false);
    expect(canvas.hasAttribute("data-tutorial-active")).toBe(false);
  });

  it("measures again when the window is resized or something scrolls", () => {
    const rect = { left: 20, top: 20, width: 200, height: 40 };
    targetAt("welcome", rect);
    renderTour(0);
    nextFrame();
    rect.top = 300;
    act(() => void window.dispatchEvent(new Event("resize")));
    expect(ring()!.style.top).toBe("292px");
    rect.top = 100;
    const panel = document.createElement("div");
    document.body.append(panel);
    act(() => void panel.dispatchEvent(new Event("scroll")));
    expect(ring()!.style.top).toBe("92px");
  });

  it("centres the popover without a spotlight when no element carries the step's target", () => {
    renderTour(1);
    nextFrame();
    expect(ring()).toBeNull();
    expect(spotlightHole()).toBeNull();
    expect(popover().classList.contains("is-centered")).toBe(true);
    expect(popover().style.left).toBe("");
  });

  it("gives the popover the focus on the next frame at every step", () => {
    const { rerender } = renderTour(0);
    expect(document.activeElement).not.toBe(popover());
    nextFrame();
    expect(document.activeElement).toBe(popover());
    act(() => screen.getByRole("button", { name: "Next" }).focus());
    rerender(1);
    nextFrame();
    expect(document.activeElement).toBe(popover());
  });
});
