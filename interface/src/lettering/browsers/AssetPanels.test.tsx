import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../../i18n";
import { stubHost, type HostStub } from "../../project-files/hostStub";
import { asset, category } from "./browserTesting";
import { CategoryBrowser, SearchableAssetPanel } from "./AssetPanels";
import { RECENT_ASSETS_STORAGE_KEY } from "./recentAssets";
import { clearThumbnailCaches } from "./thumbnails";

let host: HostStub;
beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
// The grid's virtualiser reads its viewport from the scroller's client size, which jsdom leaves at 0.
const clientSize = (name: "clientHeight" | "clientWidth", size: number) =>
  vi.spyOn(HTMLElement.prototype, name, "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("tvk-asset-grid") ? size : 0;
  });
beforeEach(() => {
  clientSize("clientHeight", 768);
  clientSize("clientWidth", 415);
  window.localStorage.clear();
  clearThumbnailCaches();
  host = stubHost((name) => {
    if (name === "read_pack_asset")
      return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path d="M0 0h10v10z"/></svg>';
    throw `Command ${name} not found`;
  });
});
afterEach(() => {
  vi.restoreAllMocks();
  cleanup();
  host.remove();
});

const names = () =>
  [...document.querySelectorAll(".tvk-asset-grid .tvk-sfx-card-name")].map((node) => node.textContent);

const letters = [
  asset("p", "don", "ドーン", "sfx", ["loud"]),
  asset("p", "pita", "Pita", "sfx", ["quiet"]),
  asset("p", "bubble", "Round", "bubble"),
];
const categories = [
  category("p", "loud", "written", "Loud"),
  category("p", "quiet", "written", "Quiet"),
  category("p", "speech", "bubble", "Speech"),
];

describe("the lettering panel", () => {
  it("finds by search and by category, hiding the recent row while either is in use", async () => {
    window.localStorage.setItem(RECENT_ASSETS_STORAGE_KEY, JSON.stringify(["p/pita", "p/bubble"]));
    const place = vi.fn();
    render(<SearchableAssetPanel tab="sfx" assets={letters} categories={categories} place={place} />);
    expect(names()).toEqual(["ドーン", "Pita"]);
    // The recent row holds only this tab's assets.
    expect([...document.querySelectorAll(".tvk-sfx-recent .tvk-sfx-card-name")].map((n) => n.textContent)).toEqual([
      "Pita",
    ]);

    fireEvent.change(screen.getByRole("searchbox", { name: "Search assets" }), { target: { value: "どーん" } });
    expect(names()).toEqual(["ドーン"]);
    expect(document.querySelector(".tvk-sfx-recent")).toBeNull();

    fireEvent.change(screen.getByRole("searchbox", { name: "Search assets" }), { target: { value: "" } });
    const filter = screen.getByRole("combobox", { name: "Category" });
    expect([...filter.querySelectorAll("option")].map((o) => o.textContent)).toEqual([
      "All categories",
      "Loud",
      "Quiet",
    ]);
    fireEvent.change(filter, { target: { value: "p/quiet" } });
    expect(names()).toEqual(["Pita"]);
    expect(document.querySelector(".tvk-sfx-recent")).toBeNull();

    fireEvent.change(screen.getByRole("searchbox", { name: "Search assets" }), { target: { value: "zzz" } });
    expect(screen.getByText("No matching assets.")).not.toBeNull();
  });

  it("places a card at once, records it first in the recent list and loads its thumbnail", async () => {
    window.localStorage.setItem(RECENT_ASSETS_STORAGE_KEY, JSON.stringify({ not: "a list" }));
    const place = vi.fn();
    render(<SearchableAssetPanel tab="sfx" assets={letters} categories={categories} place={place} />);
    fireEvent.click(screen.getAllByRole("button", { name: /Pita/ })[0]);
    expect(place).toHaveBeenCalledWith(letters[1], "vertical");
    expect(JSON.parse(window.localStorage.getItem(RECENT_ASSETS_STORAGE_KEY)!)).toEqual(["p/pita"]);
    await waitFor(() => expect(document.querySelectorAll(".tvk-asset-grid .tvk-sfx-thumb img")).toHaveLength(2));
  });

  it("asks for the orientation of an asset with a horizontal variant; a second click closes the question", async () => {
    const both = { ...letters[0], hasHorizontal: true };
    const place = vi.fn();
    render(<SearchableAssetPanel tab="sfx" assets={[both]} categories={[]} place={place} />);
    const card = screen.getByRole("button", { name: /ドーン/ });
    fireEvent.click(card);
    expect(place).not.toHaveBeenCalled();
    const horizontal = await screen.findByRole("button", { name: "Horizontal" });
    await waitFor(() => expect((horizontal as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(horizontal);
    expect(place).toHaveBeenCalledWith(both, "horizontal");
    expect(screen.queryByRole("button", { name: "Horizontal" })).toBeNull();
    fireEvent.click(card);
    expect(await screen.findByRole("button", { name: "Vertical" })).not.toBeNull();
    fireEvent.click(card);
    await waitFor(() => expect(screen.queryByRole("button", { name: "Vertical" })).toBeNull());
  });
});

describe("the category browser", () => {
  it("opens a category card into its list and goes back to the cards", async () => {
    const bubbles = [asset("p", "round", "Round", "bubble", ["speech"]), asset("p", "cloud", "Cloud", "bubble")];
    const place = vi.fn();
    render(
      <CategoryBrowser
        tab="bubble"
        title="Balloons"
        tutorialTarget="sfx"
        assets={bubbles}
        categories={categories}
        place={place}
        tailRow={<div className="tail-row-here" />}
      />,
    );
    expect(document.querySelector(".tail-row-here")).not.toBeNull();
    const list = screen.getByRole("list", { name: "Categories" });
    expect([...list.querySelectorAll(".tvk-category-card-name")].map((n) => n.textContent)).toEqual([
      "Speech",
      "Other",
    ]);
    fireEvent.click(screen.getByRole("button", { name: /Speech/ }));
    expect(names()).toEqual(["Round"]);
    fireEvent.click(screen.getByRole("button", { name: /Round/ }));
    expect(place).toHaveBeenCalledWith(bubbles[0], "vertical");
    fireEvent.click(screen.getByRole("button", { name: "Back to categories" }));
    expect(screen.getByRole("list", { name: "Categories" })).not.toBeNull();
    // Back among the cards the recent row shows the placed bubble.
    await act(async () => {});
    expect([...document.querySelectorAll(".tvk-sfx-recent .tvk-sfx-card-name")].map((n) => n.textContent)).toEqual([
      "Round",
    ]);
  });
});
