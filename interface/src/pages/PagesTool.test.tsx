import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../i18n";
import { confirmAction } from "../shared/confirmAction";
import { renderInEditor } from "../app/appTesting";
import { PagesTool } from "./PagesTool";
import { pagesFeature } from ".";

vi.mock("../shared/confirmAction", () => ({ confirmAction: vi.fn() }));

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
// The pages list draws the cards that fit its scroller's height, which jsdom leaves at 0.
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(700);
});
afterEach(() => {
  cleanup();
  vi.mocked(confirmAction).mockReset();
  vi.restoreAllMocks();
});

/** A project of `count` pages named "1", "2", ... with the last one active and no undo steps. */
function setup(count: number) {
  const context = renderInEditor(<PagesTool />, undefined, [pagesFeature]);
  const editor = () => context().editor;
  act(() => {
    for (let i = 1; i < count; i += 1) editor().addPage();
  });
  act(() => {
    editor().project.pages.forEach((page, index) => editor().renamePage(page.id, String(index + 1)));
    editor().history.reset();
  });
  const card = (name: string) => within(screen.getByRole("button", { name }).closest("li")!);
  const names = () => editor().project.pages.map((page) => page.name ?? "");
  const active = () => editor().project.editor.activePageId;
  return { context, editor, card, names, active };
}

describe("the pages tool in the editor", () => {
  it("deletes only when confirmed, then activates the new last page and clears the selected panel", async () => {
    const { context, editor, card, names, active } = setup(3);
    vi.mocked(confirmAction).mockResolvedValueOnce(false);
    await act(async () => fireEvent.click(card("3").getByRole("button", { name: "Delete page" })));
    expect(confirmAction).toHaveBeenCalledWith("This deletes the page and everything on it. Continue?");
    expect(names()).toEqual(["1", "2", "3"]);

    act(() => context().selection.setSelectedPanelId("panel-1"));
    vi.mocked(confirmAction).mockResolvedValueOnce(true);
    await act(async () => fireEvent.click(card("3").getByRole("button", { name: "Delete page" })));
    expect(names()).toEqual(["1", "2"]);
    expect(active()).toBe(editor().project.pages[1].id);
    expect(context().selection.selectedPanelId).toBeNull();
    act(() => void editor().history.undo());
    expect(names()).toEqual(["1", "2", "3"]);
  });

  it("shows a failing message box and keeps the page", async () => {
    const { context, card, names } = setup(2);
    vi.mocked(confirmAction).mockRejectedValueOnce("message box failed");
    await act(async () => fireEvent.click(card("2").getByRole("button", { name: "Delete page" })));
    expect(names()).toEqual(["1", "2"]);
    expect(context().session.error).toContain("message box failed");
  });

  it("stores the cover switches only where they differ from the defaults", () => {
    const { editor } = setup(2);
    const cover = screen.getByRole("switch", { name: "Use a cover" });
    const backCover = screen.getByRole("switch", { name: "Use a back cover" });
    fireEvent.click(cover);
    expect(editor().project.hasCover).toBe(false);
    fireEvent.click(cover);
    expect("hasCover" in editor().project).toBe(false);
    fireEvent.click(backCover);
    expect(editor().project.hasBackCover).toBe(true);
    fireEvent.click(backCover);
    expect("hasBackCover" in editor().project).toBe(false);
    expect(editor().canUndo).toBe(false);
  });

  it("renaming to spaces removes the name and the card shows its number", () => {
    const { editor, card } = setup(2);
    fireEvent.doubleClick(card("2").getByText("2"));
    const input = card("2").getByRole("textbox", { name: "Page name" });
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.blur(input);
    expect("name" in editor().project.pages[1]).toBe(false);
    expect(screen.getByText("Page 2").className).toBe("tvk-page-name");
  });

  it("records one undo step per colour pick, closed when the picker loses focus", () => {
    const { editor, card } = setup(1);
    const chip = card("1").getByLabelText("Background color of 1");
    for (const value of ["#101010", "#202020", "#303030"]) fireEvent.input(chip, { target: { value } });
    fireEvent.blur(chip);
    fireEvent.input(chip, { target: { value: "#404040" } });
    fireEvent.blur(chip);
    const color = () => editor().project.pages[0].backgroundColor;
    expect(color()).toBe("#404040");
    act(() => void editor().history.undo());
    expect(color()).toBe("#303030");
    act(() => void editor().history.undo());
    expect(color()).toBeUndefined();
  });

  it("locking the active page clears the selected panel; locking another keeps it", () => {
    const { context, card } = setup(2);
    act(() => context().selection.setSelectedPanelId("panel-1"));
    fireEvent.click(card("1").getByRole("button", { name: "Lock page" }));
    expect(context().selection.selectedPanelId).toBe("panel-1");
    fireEvent.click(card("2").getByRole("button", { name: "Lock page" }));
    expect(context().selection.selectedPanelId).toBeNull();
    expect(context().editor.project.pages.map((page) => page.locked)).toEqual([true, true]);
  });
});
