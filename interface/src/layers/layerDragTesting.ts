// Test helper: drags layer rows with the keyboard sensor in jsdom.
import { act, fireEvent } from "@testing-library/react";
import { vi } from "vitest";

// jsdom lays nothing out: give every row the box it would have in a 55 px pitch.
export function layOutRows() {
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    const row = this.closest("li.tvk-layer-row");
    const index = row ? [...row.parentElement!.children].indexOf(row) : 0;
    const top = index * 55;
    return {
      x: 0,
      y: top,
      left: 0,
      top,
      right: 300,
      bottom: top + 50,
      width: 300,
      height: 50,
      toJSON: () => ({}),
    } as DOMRect;
  });
}

// The keyboard sensor listens for the moves only from the task after the pick-up.
const nextTask = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

export async function keyboardDrag(grip: HTMLElement, steps: string[], end: "Space" | "Escape" = "Space") {
  grip.focus();
  fireEvent.keyDown(grip, { code: "Space", key: " " });
  await nextTask();
  for (const code of [...steps, end]) {
    fireEvent.keyDown(document.activeElement ?? grip, { code, key: code === "Space" ? " " : code });
    await nextTask();
  }
}
