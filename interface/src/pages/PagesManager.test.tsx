import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { createPage } from "../document/project";
import type { Page } from "../document/schema";
import { i18n, initI18n } from "../i18n";
import { defaultPageTemplate } from "../panels/templates/templates";
import { EMPTY_PAGE_ASSETS } from "../document/projectAssets";
import { PagesManager, type PagesManagerProps } from "./PagesManager";
import { PAGE_CARD_GAP_PX, PAGE_CARD_HEIGHT_PX } from "./usePageListWindow";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
// The list draws the cards that fit the height its scroller reports, which jsdom leaves at 0.
const COLUMN_HEIGHT_PX = 700;
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(COLUMN_HEIGHT_PX);
});
afterEach(() => {
  vi.restoreAllMocks();
  cleanup();
});

const isDisabled = (element: Element) => (element as HTMLButtonElement).disabled;

const pagesNamed = (...names: (string | undefined)[]): Page[] =>
  names.map((name, index) => ({ ...createPage(`p${index}`), ...(name === undefined ? {} : { name }) }));

/** A scrolling column like the tool panel the manager stands in. */
const Column = ({ children }: { children: ReactNode }) => (
  <div className="column" style={{ overflowY: "auto" }}>
    {children}
  </div>
);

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
  const view = render(<PagesManager {...props} />, { wrapper: Column });
  const cards = () => [...view.container.querySelectorAll<HTMLLIElement>("li.tvk-page-card")];
  const card = (index: number) => within(cards()[index]);
  const badges = (index: number) =>
    [...cards()[index].querySelectorAll(".tvk-page-badge")].map((badge) => badge.textContent);
  const column = view.container.querySelector<HTMLElement>(".column")!;
  const scrollTo = (top: number) =>
    act(() => {
      column.scrollTop = top;
      fireEvent.scroll(column);
    });
  const shownIds = () => cards().map((card) => card.dataset.pageId);
  return { props, view, cards, card, badges, scrollTo, shownIds };
}

const PITCH_PX = PAGE_CARD_HEIGHT_PX + PAGE_CARD_GAP_PX;
const manyPages = (count: number): Page[] => Array.from({ length: count }, (_, index) => createPage(`p${index}`));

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

describe("the pages manager with many pages", () => {
  it("draws only the cards near the view, and the last page's once scrolled to the end", () => {
    const { props, view, cards, badges, scrollTo, shownIds } = setup(manyPages(200), { hasBackCover: true });
    const visible = Math.ceil(COLUMN_HEIGHT_PX / PITCH_PX);
    expect(shownIds()[0]).toBe("p0");
    expect(cards().length).toBeGreaterThanOrEqual(visible);
    expect(cards().length).toBeLessThan(visible + 8);
    expect(view.container.querySelector<HTMLElement>(".tvk-page-list")!.style.height).toBe(
      `${200 * PAGE_CARD_HEIGHT_PX + 199 * PAGE_CARD_GAP_PX}px`,
    );

    scrollTo(200 * PITCH_PX);
    expect(shownIds()).not.toContain("p0");
    const last = cards().at(-1)!;
    expect(last.dataset.pageId).toBe("p199");
    expect(last.style.top).toBe(`${199 * PITCH_PX}px`);
    expect([last.getAttribute("aria-posinset"), last.getAttribute("aria-setsize")]).toEqual(["200", "200"]);
    // Numbered, marked and moved by its place in the whole list, not in the drawn part.
    expect(within(last).getByText("Page 200").className).toBe("tvk-page-name");
    expect(badges(cards().length - 1)).toEqual(["Back cover", "B5"]);
    expect(isDisabled(within(last).getByRole("button", { name: "Move down" }))).toBe(true);
    fireEvent.click(within(last).getByRole("button", { name: "Move up" }));
    expect(props.onReorder).toHaveBeenCalledWith("p199", 198);
  });

  it("keeps the card holding the focus drawn while it is scrolled away", () => {
    const { cards, scrollTo, shownIds } = setup(manyPages(200));
    const select = cards()[1].querySelector<HTMLButtonElement>(".tvk-page-select")!;
    act(() => select.focus());
    scrollTo(100 * PITCH_PX);
    expect(shownIds()).toContain("p1");
    expect(shownIds()).not.toContain("p0");
    expect(document.activeElement).toBe(select);
    act(() => select.blur());
    expect(shownIds()).not.toContain("p1");
  });

  it("keeps the card being dragged drawn while it is scrolled away", async () => {
    const { cards, scrollTo, shownIds } = setup(manyPages(200));
    // The keyboard drag brings the card into view, which jsdom cannot do.
    Element.prototype.scrollIntoView ??= () => {};
    const grip = within(cards()[1]).getByRole("button", { name: "Drag to reorder: Page 2" });
    act(() => grip.focus());
    fireEvent.keyDown(grip, { key: " ", code: "Space" });
    // The focus moves on; the drag alone keeps the card.
    act(() => cards()[0].querySelector<HTMLButtonElement>(".tvk-page-select")!.focus());
    scrollTo(100 * PITCH_PX);
    expect(shownIds()).toEqual(expect.arrayContaining(["p0", "p1"]));
    // The drag listens for its keys from the next task on.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    fireEvent.keyDown(document, { key: "Escape", code: "Escape" });
    expect(shownIds()).toContain("p0");
    expect(shownIds()).not.toContain("p1");
  });
});
