import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { PageTemplate } from "../document/schema";
import { i18n, initI18n } from "../i18n";
import { builtinTemplateById } from "./templates/builtinTemplates";
import { detectGutters } from "./editing/gutters";
import { PanelEditLayer } from "./PanelEditLayer";

beforeAll(async () => {
  await initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

const CANVAS = { width: 1066, height: 1491 };

function renderLayer(template: PageTemplate, selectedPanelId: string | null) {
  const onHandleDown = vi.fn();
  const onHandleDoubleClick = vi.fn();
  const gutters = detectGutters(template.panels);
  render(
    <PanelEditLayer
      template={template}
      canvas={CANVAS}
      zoom={0.5}
      selectedPanelId={selectedPanelId}
      gutters={gutters}
      gutterWidthPx={28.351}
      onHandleDown={onHandleDown}
      onHandleDoubleClick={onHandleDoubleClick}
    />,
  );
  return { onHandleDown, onHandleDoubleClick, gutters };
}

const b5 = (id: string): PageTemplate => {
  const entry = builtinTemplateById(id)!;
  return {
    id,
    printPreset: "B5",
    panels: entry.panels.map((panel) => ({ ...panel, offsetX: 0, offsetY: 0, scale: 1, rotation: 0 })),
  };
};

describe("PanelEditLayer", () => {
  it("offers a handle per gutter and, for the selected panel, per edge and vertex, each starting its own drag", () => {
    const { onHandleDown, onHandleDoubleClick, gutters } = renderLayer(b5("2koma-03"), "panel-1");
    fireEvent.pointerDown(screen.getByRole("button", { name: "Gutter 1" }), { button: 0 });
    expect(onHandleDown.mock.calls[0][1]).toEqual({ kind: "gutter", pair: gutters[0] });
    fireEvent.pointerDown(screen.getByRole("button", { name: "Edge 4" }), { button: 0 });
    expect(onHandleDown.mock.calls[1][1]).toEqual({ kind: "edge", panelId: "panel-1", index: 3 });
    fireEvent.doubleClick(screen.getByRole("button", { name: "Vertex 2" }));
    expect(onHandleDoubleClick).toHaveBeenCalledWith({ kind: "vertex", panelId: "panel-1", index: 1 });
    expect(document.querySelectorAll(".tvk-edit-edge, .tvk-edit-vertex")).toHaveLength(8);
  });

  it("shows the selected panel's size in millimetres of the paper, or in pixels without one", () => {
    renderLayer(b5("2koma-03"), "panel-1");
    // 850.532 × 609.437 canvas pixels on B5 (1066 × 1491 for 188 × 263 mm).
    expect(document.querySelector(".tvk-panel-size-readout")?.textContent).toBe("150.0 × 107.5 mm");
    cleanup();
    const { printPreset: _paper, ...plain } = b5("2koma-03");
    renderLayer(plain, "panel-2");
    expect(document.querySelector(".tvk-panel-size-readout")?.textContent).toBe("851 × 609 px");
  });

  it("shows no vertex or edge handles and no size without a selected panel", () => {
    renderLayer(b5("3koma-01"), null);
    expect(document.querySelectorAll(".tvk-edit-gutter")).toHaveLength(2);
    expect(document.querySelectorAll(".tvk-edit-edge, .tvk-edit-vertex, .tvk-panel-size-readout")).toHaveLength(0);
  });
});
