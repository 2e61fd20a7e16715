import { cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useWindowGuards } from "./windowGuards";

let bubbled: ReturnType<typeof vi.fn<(event: KeyboardEvent) => void>>;
let unmount: () => void;

beforeEach(() => {
  bubbled = vi.fn<(event: KeyboardEvent) => void>();
  window.addEventListener("keydown", bubbled);
  ({ unmount } = renderHook(() => useWindowGuards()));
});
afterEach(() => {
  window.removeEventListener("keydown", bubbled);
  cleanup();
  document.body.innerHTML = "";
});

function press(init: KeyboardEventInit, target: EventTarget = document.body) {
  const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

describe("reload guard", () => {
  it.each([
    [{ key: "F5" }],
    [{ key: "F5", shiftKey: true }],
    [{ key: "F5", ctrlKey: true }],
    [{ key: "r", ctrlKey: true }],
    [{ key: "R", ctrlKey: true, shiftKey: true }],
    [{ key: "r", metaKey: true }],
    [{ key: "R", metaKey: true, shiftKey: true }],
  ])("blocks %o before any handler sees it", (init) => {
    const event = press(init);
    expect(event.defaultPrevented).toBe(true);
    expect(bubbled).not.toHaveBeenCalled();
  });

  it.each([
    [{ key: "I", ctrlKey: true, shiftKey: true }],
    [{ key: "r" }],
    [{ key: "R", shiftKey: true }],
    [{ key: "r", altKey: true }],
    [{ key: "s", ctrlKey: true }],
    [{ key: "F4" }],
  ])("lets %o through", (init) => {
    const event = press(init);
    expect(event.defaultPrevented).toBe(false);
    expect(bubbled).toHaveBeenCalledTimes(1);
  });

  it("is removed with the root", () => {
    unmount();
    expect(press({ key: "F5" }).defaultPrevented).toBe(false);
  });
});

describe("context menu guard", () => {
  function rightClick(target: Element) {
    const event = new MouseEvent("contextmenu", { bubbles: true, cancelable: true, button: 2 });
    target.dispatchEvent(event);
    return event.defaultPrevented;
  }

  it.each([
    ['<div class="tvk-stage"><canvas id="t"></canvas></div>', true],
    ['<button id="t">Save</button>', true],
    ['<div contenteditable="false"><span id="t">x</span></div>', true],
    ['<div contenteditable=""><span id="t">x</span></div>', true],
    ['<input id="t" type="text">', false],
    ['<textarea id="t"></textarea>', false],
    ['<div contenteditable="true"><p><span id="t">x</span></p></div>', false],
  ])("%s: browser menu blocked %s", (markup, blocked) => {
    document.body.innerHTML = markup;
    expect(rightClick(document.getElementById("t")!)).toBe(blocked);
  });
});
