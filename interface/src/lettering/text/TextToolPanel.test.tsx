import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { TextForm } from "../../document/schema";
import { i18n, initI18n } from "../../i18n";
import { DEFAULT_FONTS, DEFAULT_TEXT_FORM } from "./textConstants";
import { TextToolPanel, type TextToolPanelProps } from "./TextToolPanel";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

function setup(overrides: Partial<TextToolPanelProps> = {}) {
  const props: TextToolPanelProps = {
    form: { ...DEFAULT_TEXT_FORM, text: "ドン" },
    fonts: [],
    editingSelection: false,
    pageLocked: false,
    canRemoveSelection: false,
    onChange: vi.fn(),
    onLoadFonts: vi.fn(),
    onInsert: vi.fn(),
    onRemoveSelection: vi.fn(),
    onEditingChange: vi.fn(),
    ...overrides,
  };
  const view = render(
    <>
      <TextToolPanel {...props} />
      <button type="button">outside</button>
    </>,
  );
  const changed = () => (props.onChange as ReturnType<typeof vi.fn>).mock.calls.at(-1)?.[0] as TextForm;
  return { props, view, changed };
}

describe("TextToolPanel", () => {
  it.each([
    ["0", 8],
    ["1000", 400],
    ["12.6", 13],
    ["", 8],
  ])("stores a typed size of %j as %d, the rest of the form unchanged", (typed, size) => {
    const { props, changed, view } = setup();
    fireEvent.change(view.container.querySelector(".tvk-text-size-number")!, { target: { value: typed } });
    expect(changed()).toEqual({ ...props.form, size });
  });

  it("shows the typed size until the field loses the focus", () => {
    const { view, changed } = setup();
    const field = view.container.querySelector<HTMLInputElement>(".tvk-text-size-number")!;
    fireEvent.change(field, { target: { value: "1" } });
    expect(changed().size).toBe(8);
    expect(field.value).toBe("1");
    fireEvent.change(field, { target: { value: "120" } });
    expect(changed().size).toBe(120);
    fireEvent.blur(field);
    // The form given to the panel is still the first one: the field shows it again.
    expect(field.value).toBe("64");
  });

  it("binds the text area without a length limit", () => {
    const { changed, view } = setup();
    const area = view.container.querySelector<HTMLTextAreaElement>(".tvk-text-area")!;
    expect(area.maxLength).toBe(-1);
    fireEvent.change(area, { target: { value: "あ".repeat(600) } });
    expect(changed().text).toHaveLength(600);
  });

  it("offers vertical first, and labels the alignments by writing direction", () => {
    const { view, changed } = setup({ form: { ...DEFAULT_TEXT_FORM, orientation: "vertical", align: "end" } });
    const orientations = [...view.container.querySelectorAll<HTMLElement>("[data-orientation]")];
    expect(orientations.map((button) => [button.dataset.orientation, button.getAttribute("aria-pressed")])).toEqual([
      ["vertical", "true"],
      ["horizontal", "false"],
    ]);
    expect(orientations[0].querySelector(".tvk-icon-writing-vertical")).not.toBeNull();
    const aligns = [...view.container.querySelectorAll<HTMLElement>("[data-align]")];
    expect(aligns.map((button) => button.getAttribute("aria-label"))).toEqual(["Top", "Center", "Bottom"]);
    expect(aligns[2].className).toContain("is-active");
    fireEvent.click(orientations[1]);
    expect(changed().orientation).toBe("horizontal");
  });

  it("inserts, or updates while editing a selection, and is off on a locked page", () => {
    const { props, view } = setup();
    fireEvent.click(screen.getByRole("button", { name: "Insert text" }));
    expect(props.onInsert).toHaveBeenCalledTimes(1);
    view.unmount();
    setup({ editingSelection: true });
    expect(screen.getByRole("button", { name: "Update text" })).toBeTruthy();
    cleanup();
    setup({ pageLocked: true });
    const insert = screen.getByRole("button", { name: "Insert text" });
    expect(insert.hasAttribute("disabled")).toBe(true);
    expect(insert.getAttribute("title")).toBe("This page is locked");
  });

  it("removes the selected layer only while exactly one is selected", () => {
    setup();
    expect(screen.getByRole("button", { name: "Delete the selected layer" }).hasAttribute("disabled")).toBe(true);
    cleanup();
    const { props } = setup({ canRemoveSelection: true });
    fireEvent.click(screen.getByRole("button", { name: "Delete the selected layer" }));
    expect(props.onRemoveSelection).toHaveBeenCalledTimes(1);
  });

  it("falls back to the default fonts, keeping a missing font of the form choosable", () => {
    const { view, changed, props } = setup({ form: { ...DEFAULT_TEXT_FORM, font: "Gone Font" } });
    const options = [...view.container.querySelectorAll("option")].map((option) => option.value);
    expect(options).toEqual(["Gone Font", ...DEFAULT_FONTS]);
    fireEvent.change(view.container.querySelector("select")!, { target: { value: "Yu Mincho" } });
    expect(changed().font).toBe("Yu Mincho");
    fireEvent.click(screen.getByRole("button", { name: "Reload fonts" }));
    expect(props.onLoadFonts).toHaveBeenCalledTimes(1);
  });

  it("reports focus entering and leaving the panel, not moves inside it", () => {
    const { props, view } = setup();
    const area = view.container.querySelector<HTMLElement>(".tvk-text-area")!;
    const number = view.container.querySelector<HTMLElement>(".tvk-text-size-number")!;
    fireEvent.focus(area);
    expect(props.onEditingChange).toHaveBeenLastCalledWith(true);
    fireEvent.blur(area, { relatedTarget: number });
    expect(props.onEditingChange).not.toHaveBeenCalledWith(false);
    fireEvent.blur(number, { relatedTarget: screen.getByRole("button", { name: "outside" }) });
    expect(props.onEditingChange).toHaveBeenLastCalledWith(false);
  });
});
