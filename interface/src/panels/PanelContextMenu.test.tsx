import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../i18n";
import { PanelContextMenu, type PanelContextMenuProps } from "./PanelContextMenu";

beforeAll(async () => {
  await initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

function setup(overrides: Partial<PanelContextMenuProps> = {}) {
  const props: PanelContextMenuProps = {
    at: { x: 20, y: 20 },
    hasImage: false,
    onChooseImage: vi.fn(),
    onClearImage: vi.fn(),
    canSplit: true,
    onSplit: vi.fn(),
    editMode: false,
    onToggleEditMode: vi.fn(),
    canEqualizeGutters: false,
    onEqualizeGutters: vi.fn(),
    gutterMm: 5,
    canDeletePanel: true,
    onDeletePanel: vi.fn(),
    onClose: vi.fn(),
    ...overrides,
  };
  render(<PanelContextMenu {...props} />);
  return props;
}

const groups = () => screen.getAllByRole("group").map((group) => group.getAttribute("aria-label"));

describe("PanelContextMenu", () => {
  it("on a page without paper has no fit, gutter or template entries", () => {
    setup();
    expect(groups()).toEqual(["Image", "Panel layout", "Edit"]);
    expect(screen.queryAllByRole("menuitemradio")).toHaveLength(0);
  });

  it("with a paper offers the gutter choices with a tick on the current one, fitting and saving", () => {
    const onGutterMmChange = vi.fn();
    const props = setup({ onFitPanel: vi.fn(), onGutterMmChange, onSaveTemplate: vi.fn(), gutterMm: 3 });
    expect(groups()).toEqual(["Image", "Panel layout", "Finish", "Edit", "Template"]);
    const radios = screen.getAllByRole("menuitemradio");
    expect(radios.map((radio) => [radio.textContent, radio.getAttribute("aria-checked")])).toEqual([
      ["✓Gutter 3mm", "true"],
      ["Gutter 5mm", "false"],
    ]);
    fireEvent.click(radios[1]);
    expect(props.onClose).toHaveBeenCalled();
    expect(onGutterMmChange).toHaveBeenCalledWith(5);
  });

  it("closes, then acts on the panel; the last panel and the panel limit disable their items with a reason", () => {
    const props = setup({ canDeletePanel: false, canSplit: false, hasImage: true, editMode: true });
    const remove = screen.getByRole("menuitem", { name: "Delete panel" }) as HTMLButtonElement;
    expect([remove.disabled, remove.title]).toEqual([true, "The last panel cannot be deleted"]);
    expect((screen.getByRole("menuitem", { name: "Split vertically (left / right)" }) as HTMLButtonElement).title).toBe(
      "Panel limit reached",
    );
    fireEvent.click(screen.getByRole("menuitem", { name: "Finish editing shapes" }));
    expect(props.onToggleEditMode).toHaveBeenCalled();
    fireEvent.click(screen.getByRole("menuitem", { name: "Replace the image" }));
    expect(props.onChooseImage).toHaveBeenCalled();
    expect(screen.getByRole("menuitem", { name: "Remove the panel image" })).toBeTruthy();
  });
});
