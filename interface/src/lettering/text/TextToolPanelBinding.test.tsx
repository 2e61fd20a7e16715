import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import type { TextLayer } from "../../document/schema";
import { renderInEditor } from "../../app/appTesting";
import { i18n, initI18n } from "../../i18n";
import { TextToolPanelBinding } from "./TextToolPanelBinding";
import { textFeature } from ".";
import { layersFeature } from "../../layers";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

function setup() {
  return renderInEditor(<TextToolPanelBinding />, undefined, [textFeature, layersFeature]);
}

describe("the text tool in the editor", () => {
  it("types into the form, inserts a layer, then edits it live and ends with Update", () => {
    const context = setup();
    const area = screen.getByPlaceholderText("Type your text here");
    fireEvent.focus(area);
    fireEvent.change(area, { target: { value: "ドドド" } });
    act(() => context().tool.setTool("text"));
    expect(context().canvas.textGhost?.text).toBe("ドドド");

    fireEvent.click(screen.getByRole("button", { name: "Insert text" }));
    const [layer] = context().editor.page.layers as TextLayer[];
    expect(layer).toMatchObject({ type: "text", text: "ドドド", name: "ドドド" });
    expect(context().editor.selectedIds).toEqual([layer.id]);
    expect(context().canvas.textGhost).toBeNull();

    fireEvent.change(screen.getByPlaceholderText("Type your text here"), { target: { value: "ドドドン" } });
    expect((context().editor.page.layers[0] as TextLayer).text).toBe("ドドドン");
    fireEvent.click(screen.getByRole("button", { name: "Update text" }));
    expect(context().editor.selectedIds).toEqual([]);
    expect(context().editor.page.layers).toHaveLength(1);

    act(() => context().editor.selectLayer(layer.id));
    fireEvent.click(screen.getByRole("button", { name: "Delete the selected layer" }));
    expect(context().editor.page.layers).toHaveLength(0);
  });

  it("shows the lettering font picker once one is plugged in", () => {
    renderInEditor(
      <TextToolPanelBinding renderFontPicker={({ value }) => <output>picker {value}</output>} />,
      undefined,
      [textFeature, layersFeature],
    );
    expect(screen.getByText("picker Noto Sans CJK JP")).toBeTruthy();
  });
});
