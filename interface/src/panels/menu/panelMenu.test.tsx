import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { commandNameOf, type MenuLayout } from "../../editor/commands/menus/menuLayout";
import { renderInEditor } from "../../app/appTesting";
import { TUTORIAL_COMPLETED_KEY } from "../../tour";
import { i18n, initI18n } from "../../i18n";
import { layoutFeature } from "..";
import { PanelContextMenu } from "../PanelContextMenu";
import { PANEL_MENU, PANEL_MENU_ENTRIES, panelMenuFrom } from "./panelMenu";
import { GUTTER_CHOICES } from "../templates/templates";
import { markPanel, marked, panelMenuEntry } from "../../test/samplePanelCommand";

beforeAll(async () => {
  await initI18n();
  await i18n.changeLanguage("en");
  // What the module's three translation texts would give.
  i18n.addResource("en", "translation", "editor.template.markPanel", "Mark the panel");
});
// The first start's tour is a modal overlay, behind which no key changes the document.
beforeEach(() => window.localStorage.setItem(TUTORIAL_COMPLETED_KEY, "true"));
afterEach(() => {
  cleanup();
  window.localStorage.clear();
});

// A new panel-menu command is its own module (here a sample one, kept with the test helpers rather
// than in panels/menu/, where the menu would collect it): its entry places it in the menu, and the
// feature's record brings it along with its other commands.
const LAYOUT: MenuLayout<string> = panelMenuFrom([...PANEL_MENU_ENTRIES, panelMenuEntry]);
const withMark = { ...layoutFeature, commands: [...(layoutFeature.commands ?? []), markPanel] };

function setup(panels: number) {
  const context = renderInEditor(
    <PanelContextMenu at={{ x: 10, y: 10 }} panelId="panel-1" layout={LAYOUT} onClose={() => marked.push("close")} />,
    undefined,
    [withMark],
  );
  const square = (index: number) => ({
    id: `panel-${index + 1}`,
    points: [
      [index * 10, 0],
      [index * 10 + 8, 0],
      [index * 10 + 8, 8],
    ] as [number, number][],
    offsetX: 0,
    offsetY: 0,
    scale: 1,
    rotation: 0,
  });
  act(() => {
    context().editor.updatePage((page) => ({
      ...page,
      template: { id: "test", panels: Array.from({ length: panels }, (_, index) => square(index)) },
    }));
    context().selection.setSelectedPanelId("panel-2");
  });
  marked.length = 0;
  return context;
}

const item = () => screen.getByRole("menuitem", { name: "Mark the panel" }) as HTMLButtonElement;
const press = () => act(() => void fireEvent.keyDown(window, { key: "m", ctrlKey: true }));

describe("a command added to the panel menu", () => {
  it("shows its text in its section, runs on the menu's panel after closing it, and runs from its key", () => {
    setup(2);
    const edit = screen.getByRole("group", { name: "Edit" });
    expect(edit.contains(item())).toBe(true);
    expect(item().disabled).toBe(false);
    fireEvent.click(item());
    expect(marked).toEqual(["close", "panel-1"]);
    press();
    expect(marked).toEqual(["close", "panel-1", "panel-2"]);
  });

  it("is off in the menu and from its key where its rule says so", () => {
    setup(1);
    expect(item().disabled).toBe(true);
    press();
    expect(marked).toEqual([]);
  });
});

describe("the panel menu's modules", () => {
  it("are gathered from their folder into their sections, by rank", () => {
    const names = PANEL_MENU.map((section) => [section.titleKey, section.items.map(commandNameOf)]);
    expect(names).toEqual([
      ["editor.panelMenu.groupImage", ["choosePanelPicture", "removePanelPicture"]],
      [
        "editor.panelMenu.groupLayout",
        ["splitPanel", "splitPanel", "evenPanelGutters", ...GUTTER_CHOICES.map(() => "choosePanelGutter")],
      ],
      ["editor.panelMenu.groupFinish", ["fitPanel", "fitPanel"]],
      ["editor.panelMenu.groupEdit", ["togglePanelEditing", "deleteMenuPanel"]],
      ["editor.panelMenu.groupTemplate", ["saveLayoutAsTemplate"]],
    ]);
  });
});
