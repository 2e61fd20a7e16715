import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../i18n";
import { DEFAULT_APP_SETTINGS, type AppSettings } from "./appSettings";
import { SettingsPanel, type SettingsPanelProps } from "./SettingsPanel";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

function setup(overrides: Partial<SettingsPanelProps> = {}) {
  const onChange = vi.fn<(patch: Partial<AppSettings>) => void>();
  const onRestorePackPresets = vi.fn();
  const view = render(
    <SettingsPanel
      settings={DEFAULT_APP_SETTINGS}
      onChange={onChange}
      hiddenPackPresetCount={0}
      onRestorePackPresets={onRestorePackPresets}
      {...overrides}
    />,
  );
  return { view, onChange, onRestorePackPresets };
}

describe("SettingsPanel", () => {
  it("holds three titled sections and no control for the theme or the spread flag", () => {
    const { view } = setup();
    const sections = [...view.container.querySelectorAll(".tvk-settings > .tvk-settings-section")];
    expect(sections.map((section) => section.querySelector("h3")!.textContent)).toEqual([
      "Canvas background",
      "New project defaults",
      "Presets",
    ]);
    expect(screen.getByRole("region", { name: "New project defaults" })).toBe(sections[1]);
    expect(view.container.textContent).not.toContain("Theme");
    expect(view.container.querySelectorAll("input, select, button")).toHaveLength(1 + 5 + 2 + 1);
  });

  it("offers the five backgrounds in order, marks the chosen one and stores a click", () => {
    const { onChange } = setup({ settings: { ...DEFAULT_APP_SETTINGS, canvasBackground: "gray" } });
    const group = screen.getByRole("radiogroup", { name: "Background color" });
    const swatches = within(group).getAllByRole("radio");
    expect(
      swatches.map((swatch) => [swatch.dataset.bg, swatch.textContent, swatch.getAttribute("aria-checked")]),
    ).toEqual([
      ["system", "System", "false"],
      ["light", "Light", "false"],
      ["dark", "Dark", "false"],
      ["gray", "Gray", "true"],
      ["beige", "Beige", "false"],
    ]);
    expect(swatches[3].className).toBe("tvk-settings-swatch is-active");
    fireEvent.click(swatches[2]);
    expect(onChange).toHaveBeenLastCalledWith({ canvasBackground: "dark" });
  });

  it("binds the grid switch", () => {
    const { onChange, view } = setup();
    const grid = screen.getByRole("switch", { name: "Show grid" }) as HTMLInputElement;
    expect(grid.checked).toBe(false);
    fireEvent.click(grid);
    expect(onChange).toHaveBeenLastCalledWith({ canvasGrid: true });
    view.rerender(
      <SettingsPanel
        settings={{ ...DEFAULT_APP_SETTINGS, canvasGrid: true }}
        onChange={onChange}
        hiddenPackPresetCount={0}
        onRestorePackPresets={() => {}}
      />,
    );
    expect(grid.checked).toBe(true);
  });

  it("stores the paper as text and the gutter as a number", () => {
    const { onChange } = setup();
    const paper = screen.getByRole("combobox", { name: "Paper size" }) as HTMLSelectElement;
    const gutter = screen.getByRole("combobox", { name: "Panel gutter" }) as HTMLSelectElement;
    expect([...paper.options].map((option) => option.textContent)).toEqual(["A4", "A5", "B5", "B4"]);
    expect([...gutter.options].map((option) => option.textContent)).toEqual(["3mm", "5mm"]);
    expect([paper.value, gutter.value]).toEqual(["B5", "5"]);

    fireEvent.change(paper, { target: { value: "A4" } });
    expect(onChange).toHaveBeenLastCalledWith({ defaultPaper: "A4" });
    fireEvent.change(gutter, { target: { value: "3" } });
    expect(onChange).toHaveBeenLastCalledWith({ defaultGutterMm: 3 });
  });

  it.each([
    [0, true],
    [2, false],
  ])("with %d hidden pack presets the restore button is disabled: %s", (count, disabled) => {
    const { onRestorePackPresets } = setup({ hiddenPackPresetCount: count });
    const restore = screen.getByRole("button", { name: `Restore built-in presets (${count})` }) as HTMLButtonElement;
    expect(restore.disabled).toBe(disabled);
    fireEvent.click(restore);
    expect(onRestorePackPresets).toHaveBeenCalledTimes(disabled ? 0 : 1);
  });
});
