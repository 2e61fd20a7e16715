import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../../i18n";
import type { RegistryTemplate } from "../../packs/registry";
import type { PanelTemplate } from "../templates/templateTypes";
import { LayoutTool, type LayoutToolProps } from "./LayoutTool";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

const quad = (x: number): [number, number][] => [
  [x, 0],
  [x + 10, 0],
  [x + 10, 10],
  [x, 10],
];
const panels = (count: number) =>
  Array.from({ length: count }, (_, i) => ({ id: `panel-${i + 1}`, points: quad(i * 20) }));

const PACK_TEMPLATES: RegistryTemplate[] = [2, 6].map((count) => ({
  key: `pack/t${count}`,
  packId: "pack",
  templateId: `t${count}`,
  name: `Pack ${count}`,
  width: 600,
  height: 800,
  panels: panels(count),
  printPreset: null,
  sortOrder: count,
}));
const CUSTOM: PanelTemplate[] = [
  { id: "user-a", name: "Mine of 3", width: 1066, height: 1491, panels: panels(3), printPreset: "B5" },
  { id: "user-b", name: "Mine of 1", width: 1491, height: 1066, panels: panels(1), printPreset: "B5-L" },
];

function renderTool(overrides: Partial<LayoutToolProps> = {}) {
  const props: LayoutToolProps = {
    activeId: "full",
    initialPaper: "B5",
    initialGutterMm: 5,
    usedPapers: [],
    locked: false,
    customTemplates: [],
    packTemplates: [],
    onSelect: vi.fn(),
    onDeleteCustom: vi.fn(),
    illustration: { current: false, enabled: true, onChoose: vi.fn() },
    ...overrides,
  };
  return { props, ...render(<LayoutTool {...props} />) };
}

const section = (title: string) => screen.queryByRole("region", { name: title });
const cardIds = (title: string) =>
  [...(section(title)?.querySelectorAll(".tvk-template-card") ?? [])].map(
    (card) => (card as HTMLElement).dataset.templateId,
  );
const chooseFilter = (value: string) =>
  fireEvent.change(screen.getByLabelText("Filter by panels"), { target: { value } });

describe("the layout tool", () => {
  it("filters the standard templates by panel count", () => {
    renderTool();
    expect(cardIds("Standard templates")).toHaveLength(71);
    chooseFilter("5+");
    const many = cardIds("Standard templates");
    expect(many).toHaveLength(19);
    expect(many.filter((id) => id?.startsWith("5koma"))).toHaveLength(11);
    expect(many.slice(-3)).toEqual(["7koma-01", "8koma-01", "8koma-02"]);
    chooseFilter("1");
    expect(cardIds("Standard templates")).toEqual(["full"]);
    chooseFilter("3");
    expect(cardIds("Standard templates")).toHaveLength(15);
  });

  it("shows the pack and custom sections only when they have templates, filtered like the rest", () => {
    const { rerender, props } = renderTool();
    expect(section("Pack templates")).toBeNull();
    chooseFilter("2");
    expect(section("My templates")).toBeNull();

    rerender(<LayoutTool {...props} packTemplates={PACK_TEMPLATES} customTemplates={CUSTOM} />);
    expect(cardIds("Pack templates")).toEqual(["pack/t2"]);
    expect(within(section("My templates")!).getByText("No templates match")).toBeTruthy();
    chooseFilter("5+");
    expect(cardIds("Pack templates")).toEqual(["pack/t6"]);
    chooseFilter("");
    expect(cardIds("My templates")).toEqual(["user-a", "user-b"]);
    // Only the author's own cards can be deleted.
    expect(section("My templates")!.querySelectorAll(".tvk-template-delete")).toHaveLength(2);
    expect(section("Pack templates")!.querySelectorAll(".tvk-template-delete")).toHaveLength(0);
  });

  it("draws each card's own shape and marks the page's template", () => {
    renderTool({ customTemplates: CUSTOM, activeId: "user-b" });
    const card = section("My templates")!.querySelector('[data-template-id="user-b"]')!;
    expect(card.classList.contains("is-active")).toBe(true);
    expect(card.querySelector("svg")?.getAttribute("viewBox")).toBe("0 0 1491 1066");
    expect(card.querySelectorAll("polygon")).toHaveLength(1);
    expect(card.querySelector("polygon")?.getAttribute("stroke-width")).toBe(String(1491 / 300));
  });

  it("applies with the chosen paper and gutter, and not on a locked page", () => {
    const { props, rerender } = renderTool({ packTemplates: PACK_TEMPLATES, customTemplates: CUSTOM });
    fireEvent.change(screen.getByLabelText("Paper size (project-wide)"), { target: { value: "A4" } });
    fireEvent.change(screen.getByLabelText("Panel gutter (project-wide)"), { target: { value: "3" } });
    fireEvent.click(section("My templates")!.querySelector('[data-template-id="user-a"] .tvk-template-card-select')!);
    expect(props.onSelect).toHaveBeenCalledWith("user-a", "A4", 3);
    fireEvent.click(section("My templates")!.querySelector('[data-template-id="user-a"] .tvk-template-delete')!);
    expect(props.onDeleteCustom).toHaveBeenCalledWith("user-a");

    rerender(<LayoutTool {...props} packTemplates={PACK_TEMPLATES} customTemplates={CUSTOM} locked />);
    fireEvent.click(
      section("Standard templates")!.querySelector('[data-template-id="2koma-01"] .tvk-template-card-select')!,
    );
    expect(props.onSelect).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Locked — editing is off")).toBeTruthy();
    // Deleting the author's own templates stays available.
    fireEvent.click(section("My templates")!.querySelector('[data-template-id="user-b"] .tvk-template-delete')!);
    expect(props.onDeleteCustom).toHaveBeenLastCalledWith("user-b");
  });

  it("offers the illustration before every section, whatever the filter, marked while the page shows one", () => {
    const onChoose = vi.fn();
    const { props, rerender } = renderTool({ illustration: { current: false, enabled: true, onChoose } });
    chooseFilter("3");
    const card = () => document.querySelector(".tvk-illustration-card")!;
    const select = () => card().querySelector<HTMLButtonElement>(".tvk-template-card-select")!;
    expect(
      card().compareDocumentPosition(section("Standard templates")!) & Node.DOCUMENT_POSITION_FOLLOWING,
    ).toBeTruthy();
    expect(select().textContent).toBe("Illustration (no panels)Places one picture over the whole page");
    expect(card().classList.contains("is-active")).toBe(false);
    fireEvent.click(select());
    expect(onChoose).toHaveBeenCalledTimes(1);

    // The page's illustration is the current choice; no template card is.
    rerender(<LayoutTool {...props} activeId={undefined} illustration={{ current: true, enabled: true, onChoose }} />);
    expect(card().classList.contains("is-active")).toBe(true);
    expect(select().getAttribute("aria-pressed")).toBe("true");
    expect(document.querySelectorAll(".tvk-template-section .is-active")).toHaveLength(0);

    rerender(<LayoutTool {...props} locked illustration={{ current: false, enabled: false, onChoose }} />);
    expect(select().disabled).toBe(true);
    fireEvent.click(select());
    expect(onChoose).toHaveBeenCalledTimes(1);
  });

  it("warns of other pages' papers, each once in page order, and follows the page's paper", () => {
    const { props, rerender } = renderTool({ usedPapers: ["A4", "B5", "A4-L"] });
    expect(screen.getByRole("status").textContent).toBe(
      "Other pages were made in A4. Applying this size will mix page sizes and cause export mismatches.",
    );
    fireEvent.change(screen.getByLabelText("Paper size (project-wide)"), { target: { value: "A5" } });
    expect(screen.getByRole("status").textContent).toContain("made in A4, B5.");
    rerender(<LayoutTool {...props} initialPaper="A4-L" />);
    expect((screen.getByLabelText("Paper size (project-wide)") as HTMLSelectElement).value).toBe("A4");
    expect(screen.getByRole("status").textContent).toContain("made in B5.");
    expect(screen.getByRole("option", { name: "B5 (data 188×263mm)" })).toBeTruthy();
  });
});
