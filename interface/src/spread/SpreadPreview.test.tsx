import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPage } from "../document/project";
import { i18n, initI18n } from "../i18n";
import { editorTestProps, renderInEditor } from "../editor/context/editorTesting";
import { emptyProjectAssets } from "../document/projectAssets";
import { removeFakeHost } from "../shared/testing/fakeHost";
import { spreadPreviewFeature } from ".";
import { SpreadPreview, type SpreadPreviewProps } from "./SpreadPreview";

beforeEach(async () => {
  initI18n();
  await i18n.changeLanguage("en");
  let n = 0;
  vi.spyOn(URL, "createObjectURL").mockImplementation(() => `blob:preview-${++n}`);
  vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  removeFakeHost();
  vi.restoreAllMocks();
});

function open(count: number, extra: Partial<SpreadPreviewProps> = {}) {
  const pages = Array.from({ length: count }, (_, i) => createPage(`p${i + 1}`));
  const props: SpreadPreviewProps = {
    pages,
    readingDirection: "rtl",
    hasCover: true,
    hasBackCover: false,
    assets: emptyProjectAssets(),
    installedPackIds: new Set(),
    assetCategories: new Map(),
    initialPageId: pages[0].id,
    layout: "paged",
    onLayoutChange: vi.fn(),
    onClose: vi.fn(),
    renderPreview: vi.fn(async () => new Blob(["png"], { type: "image/png" })),
    ...extra,
  };
  // In an editor with its keys, which the reader claims while it is up.
  renderInEditor(<SpreadPreview {...props} />, editorTestProps(), [spreadPreviewFeature]);
  return props;
}

const shownPages = () =>
  [...document.querySelectorAll(".tvk-spread-slide.is-current .tvk-plain-page")].map((figure) =>
    figure.getAttribute("data-page-id"),
  );
const key = (name: string) => act(() => void fireEvent.keyDown(window, { key: name }));

describe("the spread preview", () => {
  it("turns a 40-page right-to-left volume with its keys and closes on Escape", async () => {
    vi.useFakeTimers({ toFake: ["performance", "setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
    try {
      const props = open(40);
      expect(shownPages()).toEqual(["p1"]);
      expect(screen.getByRole("slider", { name: "Go to spread" }).getAttribute("aria-valuetext")).toBe("1 / 21");
      key("ArrowLeft");
      expect(shownPages()).toEqual(["p3", "p2"]);
      // A second turn inside the lockout is ignored.
      key("ArrowLeft");
      expect(shownPages()).toEqual(["p3", "p2"]);
      act(() => vi.advanceTimersByTime(350));
      key("ArrowLeft");
      expect(shownPages()).toEqual(["p5", "p4"]);
      act(() => vi.advanceTimersByTime(350));
      key("ArrowRight");
      expect(shownPages()).toEqual(["p3", "p2"]);
      key("Escape");
      expect(props.onClose).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
  });

  it("in the column takes Up and Down, from its slider too, and leaves the other arrows alone", () => {
    const props = open(4, { layout: "scroll" });
    const seek = screen.getByRole("slider", { name: "Go to spread" });
    const press = (name: string, target: Element | Window = window) => {
      let prevented = false;
      act(() => {
        prevented = !fireEvent.keyDown(target, { key: name });
      });
      return prevented;
    };
    expect(press("ArrowDown", seek)).toBe(true);
    expect(seek.getAttribute("aria-valuetext")).toBe("2 / 4");
    expect(press("ArrowUp")).toBe(true);
    expect(seek.getAttribute("aria-valuetext")).toBe("1 / 4");
    expect(press("ArrowLeft")).toBe(false);
    expect(press("Escape", seek)).toBe(true);
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });

  it("renders the focus page first and its neighbours after it, then shows the pictures", async () => {
    const props = open(5, { initialPageId: "p3" });
    await vi.waitFor(() => expect(props.renderPreview).toHaveBeenCalledTimes(5));
    const order = vi.mocked(props.renderPreview!).mock.calls.map(([page]) => page.id);
    expect(order).toEqual(["p3", "p4", "p2", "p5", "p1"]);
    await vi.waitFor(() =>
      expect(document.querySelectorAll(".tvk-spread-slide.is-current img.tvk-spread-image")).toHaveLength(2),
    );
  });

  it("with one page offers no seeking or turning, and switches the layout through the setting", () => {
    const props = open(1, { hasBackCover: true });
    expect((screen.getByRole("slider", { name: "Go to spread" }) as HTMLInputElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: /Previous spread/ }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: /Next spread/ }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Switch to scroll view" }));
    expect(props.onLayoutChange).toHaveBeenCalledWith("scroll");
  });
});
