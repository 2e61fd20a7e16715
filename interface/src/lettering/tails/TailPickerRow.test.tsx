import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../../i18n";
import { TailPickerRow, type TailPickerBubble } from "./TailPickerRow";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

function renderRow(bubble: TailPickerBubble | null) {
  const handlers = { onShapeChange: vi.fn(), onAdd: vi.fn(), onRemove: vi.fn() };
  const { container } = render(<TailPickerRow bubble={bubble} {...handlers} />);
  const shapes = [...container.querySelectorAll<HTMLButtonElement>(".tvk-tail-shape")];
  const action = container.querySelector<HTMLButtonElement>(".tvk-tail-action")!;
  return { container, handlers, shapes, action };
}

describe("TailPickerRow", () => {
  it("offers triangle then thought, presses the tail's shape and removes the tail", () => {
    const { shapes, action, handlers } = renderRow({ hasTail: true, shape: "thought" });
    expect(shapes.map((button) => [button.getAttribute("aria-label"), button.getAttribute("aria-pressed")])).toEqual([
      ["Triangle", "false"],
      ["Thought", "true"],
    ]);
    expect(shapes[0].querySelector(".tvk-icon-tail-triangle")).not.toBeNull();
    fireEvent.click(shapes[0]);
    expect(handlers.onShapeChange).toHaveBeenCalledWith("triangle");
    expect(action.textContent).toBe("Remove tail");
    fireEvent.click(action);
    expect(handlers.onRemove).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("group", { name: "Tail" })).not.toBeNull();
  });

  it("adds a tail to a bubble without one, pressing no shape", () => {
    const { shapes, action, handlers } = renderRow({ hasTail: false, shape: "triangle" });
    expect(shapes.map((button) => button.getAttribute("aria-pressed"))).toEqual(["false", "false"]);
    expect(action.textContent).toBe("Add tail");
    fireEvent.click(action);
    expect(handlers.onAdd).toHaveBeenCalledTimes(1);
  });

  it("is disabled and says why without a selected bubble", () => {
    const { container, shapes, action } = renderRow(null);
    expect(container.querySelector(".tvk-tail-row")!.getAttribute("title")).toBe("Select a bubble on the canvas.");
    expect([...shapes, action].every((button) => button.disabled)).toBe(true);
  });
});
