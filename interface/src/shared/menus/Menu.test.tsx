import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ContextMenu, MenuGroup, MenuItem } from "./Menu";
import { clampMenuPosition } from "./menuPosition";

describe("clampMenuPosition", () => {
  it.each([
    ["opens at the pointer where it fits", { x: 100, y: 50 }, { x: 100, y: 50 }],
    ["ends 4 px inside the window near the bottom right corner", { x: 790, y: 590 }, { x: 596, y: 496 }],
    ["never goes left of or above the window", { x: 5, y: 5 }, { x: 5, y: 5 }],
  ])("%s", (_name, pointer, expected) => {
    expect(clampMenuPosition(pointer, { width: 200, height: 100 }, { width: 800, height: 600 })).toEqual(expected);
  });

  it("puts a menu larger than the window at its origin", () => {
    expect(clampMenuPosition({ x: 50, y: 50 }, { width: 900, height: 700 }, { width: 800, height: 600 })).toEqual({
      x: 0,
      y: 0,
    });
  });
});

describe("ContextMenu", () => {
  afterEach(cleanup);
  function setup() {
    const onClose = vi.fn();
    const onClick = vi.fn();
    render(
      <div>
        <p>outside</p>
        <ContextMenu at={{ x: 10, y: 10 }} label="Panel" onClose={onClose}>
          <MenuGroup title="Edit">
            <MenuItem label="Delete panel" onClick={onClick} />
            <MenuItem label="Split" onClick={onClick} disabled disabledReason="Panel limit reached" />
          </MenuGroup>
        </ContextMenu>
      </div>,
    );
    return { onClose, onClick };
  }

  it("offers its items in titled groups; a disabled item gives its reason", () => {
    const { onClick, onClose } = setup();
    expect(screen.getByRole("group", { name: "Edit" })).toBeTruthy();
    fireEvent.click(screen.getByRole("menuitem", { name: "Delete panel" }));
    expect(onClick).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("menuitem", { name: "Split" }).getAttribute("title")).toBe("Panel limit reached");
    fireEvent.mouseDown(screen.getByRole("menuitem", { name: "Delete panel" }));
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each([
    ["a press outside", () => fireEvent.mouseDown(screen.getByText("outside"))],
    ["Escape with a modifier", () => fireEvent.keyDown(window, { key: "Escape", shiftKey: true })],
  ])("closes on %s", (_name, act) => {
    const { onClose } = setup();
    act();
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
