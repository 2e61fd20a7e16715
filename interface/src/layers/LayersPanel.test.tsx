import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { Layer } from "../document/schema";
import { i18n, initI18n } from "../i18n";
import { artworkLayer, pictureLayer, textLayer } from "../editor/canvas/testLayers";
import { keyboardDrag, layOutRows } from "./layerDragTesting";
import { LayersPanel, type LayersPanelProps } from "./LayersPanel";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const MOVES = ["Bring to front", "Bring forward", "Send backward", "Send to back"];

function setup(layers: Layer[], overrides: Partial<LayersPanelProps> = {}) {
  const props: LayersPanelProps = {
    layers,
    selectedId: null,
    selectedIds: [],
    resolveSrc: () => undefined,
    onSelect: vi.fn(),
    onToggleSelect: vi.fn(),
    onReorder: vi.fn(),
    onMove: vi.fn(),
    onRemove: vi.fn(),
    onLockedChange: vi.fn(),
    onHiddenChange: vi.fn(),
    ...overrides,
  };
  const view = render(<LayersPanel {...props} />);
  const rows = () => [...view.container.querySelectorAll<HTMLLIElement>("li.tvk-layer-row")];
  const row = (label: string) => rows().find((li) => li.querySelector(".tvk-layer-name")?.textContent === label)!;
  return { props, view, rows, row };
}

const enabledMoves = (row: HTMLElement) =>
  MOVES.filter((name) => !within(row).getByRole("button", { name }).hasAttribute("disabled"));

describe("LayersPanel", () => {
  it("shows only the empty text for a page without layers", () => {
    const { view } = setup([]);
    expect(view.container.innerHTML).toBe(
      '<div class="tvk-layer-tool"><p class="tvk-layer-empty">This page has no layers yet.</p></div>',
    );
  });

  it("lists the top of the stack first with the row states", () => {
    const { rows } = setup(
      [
        textLayer("a", { text: "bottom" }),
        textLayer("b", { text: "middle", locked: true }),
        textLayer("c", { text: "top", hidden: true }),
      ],
      { selectedIds: ["a", "c"], selectedId: null },
    );
    expect(screen.getByRole("list", { name: "Layers" })).toBeTruthy();
    expect(rows().map((li) => [li.querySelector(".tvk-layer-name")!.textContent, li.className])).toEqual([
      ["top", "tvk-layer-row is-selected is-hidden"],
      ["middle", "tvk-layer-row is-locked"],
      ["bottom", "tvk-layer-row is-selected"],
    ]);
  });

  it("falls back to selectedId without a selection list", () => {
    const { row } = setup([textLayer("a", { text: "one" }), textLayer("b", { text: "two" })], {
      selectedIds: undefined,
      selectedId: "b",
    });
    expect(row("two").classList.contains("is-selected")).toBe(true);
    expect(row("one").classList.contains("is-selected")).toBe(false);
  });

  it("allows only the moves that change the stack", () => {
    const three = setup([
      textLayer("a", { text: "bottom" }),
      textLayer("b", { text: "middle" }),
      textLayer("c", { text: "top" }),
    ]);
    expect(enabledMoves(three.row("top"))).toEqual(["Send backward", "Send to back"]);
    expect(enabledMoves(three.row("middle"))).toEqual(MOVES);
    expect(enabledMoves(three.row("bottom"))).toEqual(["Bring to front", "Bring forward"]);
    fireEvent.click(within(three.row("middle")).getByRole("button", { name: "Send to back" }));
    expect(three.props.onMove).toHaveBeenCalledWith("b", "back");
    cleanup();
    const one = setup([textLayer("a", { text: "alone" })]);
    expect(enabledMoves(one.row("alone"))).toEqual([]);
  });

  it("selects on a click and adds to the selection on Shift+click", () => {
    const { props, row } = setup([textLayer("a", { text: "one" }), textLayer("b", { text: "two" })], {
      selectedIds: ["a"],
      selectedId: "a",
    });
    const main = (label: string) => row(label).querySelector<HTMLButtonElement>(".tvk-layer-row-main")!;
    expect(main("one").getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(main("two"), { shiftKey: true });
    expect(props.onToggleSelect).toHaveBeenCalledWith("b");
    expect(props.onSelect).not.toHaveBeenCalled();
    fireEvent.click(main("two"));
    expect(props.onSelect).toHaveBeenCalledWith("b");
  });

  it("toggles visibility and lock, and keeps a locked layer from being deleted", () => {
    const { props, row } = setup([
      textLayer("a", { text: "plain" }),
      textLayer("b", { text: "shut", locked: true, hidden: true }),
    ]);
    const plain = within(row("plain"));
    const shut = within(row("shut"));

    fireEvent.click(plain.getByRole("button", { name: "Hide" }));
    fireEvent.click(plain.getByRole("button", { name: "Lock" }));
    fireEvent.click(plain.getByRole("button", { name: "Delete" }));
    expect(props.onHiddenChange).toHaveBeenCalledWith("a", true);
    expect(props.onLockedChange).toHaveBeenCalledWith("a", true);
    expect(props.onRemove).toHaveBeenCalledWith("a");

    const show = shut.getByRole("button", { name: "Show" });
    const unlock = shut.getByRole("button", { name: "Unlock" });
    // The tooltip names what a press does now, as the label does.
    expect([show.className, show.getAttribute("aria-pressed"), show.getAttribute("title")]).toEqual([
      "tvk-layer-action is-on",
      "true",
      "Show",
    ]);
    expect([unlock.className, unlock.getAttribute("aria-pressed")]).toEqual(["tvk-layer-action is-on", "true"]);
    const remove = shut.getByRole("button", { name: "Delete" });
    expect([remove.hasAttribute("disabled"), remove.getAttribute("title")]).toEqual([true, "Locked"]);
    expect(shut.getByRole("button", { name: "Drag to reorder: shut" }).hasAttribute("disabled")).toBe(false);
    fireEvent.click(unlock);
    fireEvent.click(show);
    expect(props.onLockedChange).toHaveBeenCalledWith("b", false);
    expect(props.onHiddenChange).toHaveBeenCalledWith("b", false);
  });

  it("shows the resolved picture of an image layer and a type icon otherwise", () => {
    const { row } = setup(
      [
        pictureLayer("p", { name: "photo" }),
        artworkLayer("s", "pack/boom", { name: "boom" }),
        textLayer("t", { text: "words" }),
      ],
      {
        resolveSrc: (layer) => (layer.id === "p" ? "blob:photo" : undefined),
      },
    );
    expect(row("photo").querySelector(".tvk-layer-thumb img")?.getAttribute("src")).toBe("blob:photo");
    for (const label of ["boom", "words"]) {
      const thumb = row(label).querySelector(".tvk-layer-thumb")!;
      expect([thumb.querySelector("img"), thumb.querySelector("svg")]).toEqual([null, expect.anything()]);
    }
  });
});

describe("dragging rows", () => {
  const four = () => ["a", "b", "c", "d"].map((id) => textLayer(id, { text: `layer ${id}` }));

  it("drops the bottom row of four onto the top row as stacking index 3", async () => {
    layOutRows();
    const { props, row } = setup(four());
    await keyboardDrag(within(row("layer a")).getByRole("button", { name: "Drag to reorder: layer a" }), [
      "ArrowUp",
      "ArrowUp",
      "ArrowUp",
    ]);
    expect(props.onReorder).toHaveBeenCalledExactlyOnceWith("a", 3);
  });

  it("calls nothing when a row is dropped on itself or the drag is cancelled", async () => {
    layOutRows();
    const { props, row } = setup(four());
    const grip = within(row("layer c")).getByRole("button", { name: "Drag to reorder: layer c" });
    await keyboardDrag(grip, []);
    await keyboardDrag(grip, ["ArrowDown"], "Escape");
    expect(props.onReorder).not.toHaveBeenCalled();
    // The list keeps the page's order until the page changes.
    expect(
      screen.getAllByRole("button", { name: /^Drag to reorder/ }).map((b) => b.getAttribute("aria-label")),
    ).toEqual(["d", "c", "b", "a"].map((id) => `Drag to reorder: layer ${id}`));
  });
});
