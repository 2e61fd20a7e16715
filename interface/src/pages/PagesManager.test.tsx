import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { createPage } from "../document/project";
import type { Page } from "../document/schema";
import { i18n, initI18n } from "../i18n";
import { defaultPageTemplate } from "../panels/templates/templates";
import { EMPTY_PAGE_ASSETS } from "../editor/store/projectAssets";
import { PagesManager, type PagesManagerProps } from "./PagesManager";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

const isDisabled = (element: Element) => (element as HTMLButtonElement).disabled;

const pagesNamed = (...names: (string | undefined)[]): Page[] =>
  names.map((name, index) => ({ ...createPage(`p${index}`), ...(name === undefined ? {} : { name }) }));

function setup(pages: Page[], overrides: Partial<PagesManagerProps> = {}) {
  const props: PagesManagerProps = {
    pages,
    activePageId: pages[0].id,
    assetsFor: () => EMPTY_PAGE_ASSETS,
    readingDirection: "rtl",
    onReadingDirectionChange: vi.fn(),
    hasCover: true,
    onHasCoverChange: vi.fn(),
    hasBackCover: false,
    onHasBackCoverChange: vi.fn(),
    canAddPage: true,
    onSelect: vi.fn(),
    onAdd: vi.fn(),
    onDuplicate: vi.fn(),
    onRemove: vi.fn(),
    onReorder: vi.fn(),
    onRename: vi.fn(),
    onLockedChange: vi.fn(),
    onBackgroundColorChange: vi.fn(),
    onBackgroundColorCommit: vi.fn(),
    ...overrides,
  };
  const view = render(<PagesManager {...props} />);
  const cards = () => [...view.container.querySelectorAll<HTMLLIElement>("li.tvk-page-card")];
  const card = (index: number) => within(cards()[index]);
  const badges = (index: number) =>
    [...cards()[index].querySelectorAll(".tvk-page-badge")].map((badge) => badge.textContent);
  return { props, view, cards, card, badges };
}

describe("the pages manager", () => {
  it("keeps a lone page: no delete, no moves, only the cover badge", () => {
    const { card, badges } = setup(pagesNamed(undefined), { hasBackCover: true });
    expect(isDisabled(card(0).getByRole("button", { name: "Delete page" }))).toBe(true);
    expect(isDisabled(card(0).getByRole("button", { name: "Move down" }))).toBe(true);
    expect(isDisabled(card(0).getByRole("button", { name: "Move up" }))).toBe(true);
    expect(badges(0)).toEqual(["Cover", "B5"]);
    expect(card(0).getByText("Page 1").classList.contains("tvk-page-name")).toBe(true);
  });

  it("disables adding and duplicating at the page limit, with the limit title", () => {
    const { view } = setup(pagesNamed("a", "b"), { canAddPage: false });
    for (const name of ["+\u3000Add a page at the start", "+\u3000Add a page at the end"]) {
      const button = screen.getByRole("button", { name });
      expect(isDisabled(button)).toBe(true);
      expect(button!.getAttribute("title")).toBe("Page limit (200) reached");
    }
    expect(view.container.querySelectorAll(".tvk-page-action[aria-label='Duplicate page']:disabled")).toHaveLength(2);
  });

  it("adds at the start and after the last page, and moves by the arrows", () => {
    const { props, card } = setup(pagesNamed("a", "b", "c"));
    fireEvent.click(screen.getByRole("button", { name: "+\u3000Add a page at the start" }));
    fireEvent.click(screen.getByRole("button", { name: "+\u3000Add a page at the end" }));
    expect(props.onAdd).toHaveBeenNthCalledWith(1, "start");
    expect(props.onAdd).toHaveBeenNthCalledWith(2, "p2");
    // Move-down comes first in each card.
    expect(
      within(card(1).getByRole("button", { name: "Move down" }).parentElement!)
        .getAllByRole("button")
        .map((b) => b.title),
    ).toEqual(["Move down", "Move up"]);
    fireEvent.click(card(1).getByRole("button", { name: "Move down" }));
    fireEvent.click(card(1).getByRole("button", { name: "Move up" }));
    expect(props.onReorder).toHaveBeenNthCalledWith(1, "p1", 2);
    expect(props.onReorder).toHaveBeenNthCalledWith(2, "p1", 0);
    expect(isDisabled(card(2).getByRole("button", { name: "Move down" }))).toBe(true);
  });

  it("marks the cover and back cover and shows the template's paper", () => {
    const pages = pagesNamed("a", "b");
    pages[1] = { ...pages[1], template: defaultPageTemplate("B5-L").template };
    const { badges } = setup(pages, { hasBackCover: true });
    expect(badges(0)).toEqual(["Cover", "B5"]);
    expect(badges(1)).toEqual(["Back cover", "B5-L"]);
  });

  it("renames in place: Enter commits, Escape cancels", () => {
    const { props, card } = setup(pagesNamed("a", undefined));
    fireEvent.doubleClick(card(1).getByText("Page 2"));
    const input = card(1).getByRole("textbox", { name: "Page name" });
    expect(document.activeElement).toBe(input);
    expect((input as HTMLInputElement).value).toBe("");
    expect(input!.getAttribute("placeholder")).toBe("Page 2");
    fireEvent.change(input, { target: { value: "  Opening  " } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(props.onRename).toHaveBeenCalledWith("p1", "  Opening  ");
    expect(card(1).queryByRole("textbox")).toBeNull();

    fireEvent.doubleClick(card(0).getByRole("button", { name: "a", current: true }));
    const second = card(0).getByRole("textbox", { name: "Page name" });
    expect((second as HTMLInputElement).value).toBe("a");
    fireEvent.change(second, { target: { value: "changed" } });
    fireEvent.keyDown(second, { key: "Escape" });
    expect(card(0).queryByRole("textbox")).toBeNull();
    expect(props.onRename).toHaveBeenCalledTimes(1);
  });

  it("shuts a locked page: no rename, no drag, no delete, no colour", () => {
    const pages = pagesNamed("a", "b");
    pages[1] = { ...pages[1], locked: true, backgroundColor: "#ff0000" };
    const { props, cards, card } = setup(pages);
    const locked = cards()[1];
    expect(locked.classList.contains("is-locked")).toBe(true);
    fireEvent.doubleClick(card(1).getByText("b"));
    fireEvent.doubleClick(locked.querySelector(".tvk-page-select")!);
    expect(card(1).queryByRole("textbox")).toBeNull();
    expect(card(1).getByText("b")!.getAttribute("title")).toBe("Locked");
    const grip = locked.querySelector<HTMLButtonElement>(".tvk-page-grip")!;
    expect(grip.hidden && grip.disabled).toBe(true);
    expect(isDisabled(card(1).getByRole("button", { name: "Delete page" }))).toBe(true);
    expect(isDisabled(card(1).getByLabelText("Background color of b"))).toBe(true);
    expect(card(1).queryByRole("button", { name: "Clear the background color" })).toBeNull();
    const lock = card(1).getByRole("button", { name: "Unlock page", pressed: true });
    fireEvent.click(lock);
    expect(props.onLockedChange).toHaveBeenCalledWith("p1", false);
    expect(locked.querySelector(".tvk-page-thumb-lock")!.getAttribute("aria-label")).toBe("Locked");
  });

  it("changes the background colour, commits on leaving the picker and clears it", () => {
    const pages = pagesNamed("a", "b");
    pages[1] = { ...pages[1], backgroundColor: "#112233" };
    const { props, card } = setup(pages);
    const chip = card(0).getByLabelText("Background color of a");
    expect((chip as HTMLInputElement).value).toBe("#ffffff");
    expect(card(0).queryByRole("button", { name: "Clear the background color" })).toBeNull();
    fireEvent.input(chip, { target: { value: "#00ff00" } });
    fireEvent.blur(chip);
    expect(props.onBackgroundColorChange).toHaveBeenCalledWith("p0", "#00ff00");
    expect(props.onBackgroundColorCommit).toHaveBeenCalledTimes(1);
    fireEvent.click(card(1).getByRole("button", { name: "Clear the background color" }));
    expect(props.onBackgroundColorChange).toHaveBeenLastCalledWith("p1", undefined);
  });

  it("hands the switches and the direction to their callbacks", () => {
    const { props } = setup(pagesNamed("a"), { readingDirection: "ltr" });
    const direction = screen.getByRole("combobox", { name: "Reading direction" });
    expect((direction as HTMLInputElement).value).toBe("ltr");
    fireEvent.change(direction, { target: { value: "rtl" } });
    fireEvent.click(screen.getByRole("switch", { name: "Use a cover" }));
    fireEvent.click(screen.getByRole("switch", { name: "Use a back cover" }));
    expect(props.onReadingDirectionChange).toHaveBeenCalledWith("rtl");
    expect(props.onHasCoverChange).toHaveBeenCalledWith(false);
    expect(props.onHasBackCoverChange).toHaveBeenCalledWith(true);
  });
});
