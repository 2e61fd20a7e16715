import { describe, expect, it } from "vitest";
import { createEditor } from "../../editor/commands/editor";
import { polygonBounds } from "../../document/polygons";
import { PANEL_COMMANDS } from ".";

describe("splitPanel", () => {
  it("splits full into two tiers, then the top tier into right and left, numbered in reading order", () => {
    const editor = createEditor({ commands: PANEL_COMMANDS });
    expect(editor.splitPanel("panel-1", "horizontal")).toBe(true);
    expect(editor.getState().status).toBe("editor.status.panelSplit");
    expect(editor.splitPanel("panel-1", "vertical")).toBe(true);
    const panels = editor.getState().page.template!.panels;
    expect(panels.map((panel) => panel.id)).toEqual(["panel-1", "panel-3", "panel-2"]);
    expect(polygonBounds(panels[0].points).x).toBeCloseTo(533 + 14.1755, 3);
    editor.history.undo();
    expect(editor.getState().page.template!.panels.map((panel) => panel.id)).toEqual(["panel-1", "panel-2"]);
  });

  it("numbers the upper piece of a split column first, whatever the last bits of its cut edges", async () => {
    const editor = createEditor({ commands: PANEL_COMMANDS });
    await editor.applyTemplate("2koma-03", null, "B5");
    editor.splitPanel("panel-2", "vertical");
    const left = editor.getState().page.template!.panels[2];
    expect(polygonBounds(left.points).x).toBeCloseTo(107.734, 3);
    editor.splitPanel(left.id, "horizontal");
    const boxes = editor.getState().page.template!.panels.map((panel) => polygonBounds(panel.points));
    // After the top tier and the lower tier's right piece: the left column's upper, then lower piece.
    expect(boxes.slice(2).map((box) => [Math.round(box.x), Math.round(box.y)])).toEqual([
      [108, 760],
      [108, 1079],
    ]);
  });

  it("cuts with the project's gutter", () => {
    const editor = createEditor({ projectDefaults: { paper: "B5", gutterMm: 3 }, commands: PANEL_COMMANDS });
    editor.splitPanel("panel-1", "horizontal");
    const [upper, lower] = editor.getState().page.template!.panels.map((panel) => polygonBounds(panel.points));
    expect(lower.y - (upper.y + upper.height)).toBeCloseTo(17.011, 3);
  });

  it("reports a cut that leaves too thin a piece, and the panel limit", () => {
    const editor = createEditor({ commands: PANEL_COMMANDS });
    const page = editor.getState().page;
    editor.replacePage(page.id, (current) => ({
      ...current,
      template: {
        ...current.template!,
        panels: [
          {
            ...current.template!.panels[0],
            points: [
              [0, 0],
              [500, 0],
              [500, 40],
              [0, 40],
            ],
          },
        ],
      },
    }));
    expect(editor.splitPanel("panel-1", "horizontal")).toBe(false);
    expect(editor.getState().status).toBe("editor.status.panelSplitFailed");

    editor.replacePage(page.id, (current) => ({
      ...current,
      template: {
        ...current.template!,
        panels: Array.from({ length: 20 }, (_, i) => ({ ...page.template!.panels[0], id: `panel-${i + 1}` })),
      },
    }));
    expect(editor.isEnabled("splitPanel", "panel-1", "vertical")).toBe(false);
    expect(editor.splitPanel("panel-1", "vertical")).toBe(false);
    expect(editor.getState().status).toBe("editor.status.panelLimitReached");
  });
});
