import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../i18n";
import { PanelEditToolbar } from "./PanelEditToolbar";

beforeAll(async () => {
  await initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

describe("PanelEditToolbar", () => {
  it("offers undo only when the history can undo, and Done leaves the mode", () => {
    const onDone = vi.fn();
    const onRedo = vi.fn();
    render(<PanelEditToolbar canUndo={false} canRedo onUndo={vi.fn()} onRedo={onRedo} onDone={onDone} />);
    const bar = screen.getByRole("toolbar", { name: "Panel editing" });
    expect(bar.querySelector(".tvk-panel-edit-hint")?.textContent).toMatch(/^Drag the handles/);
    expect((screen.getByRole("button", { name: "Undo" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Redo" }));
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    expect([onRedo.mock.calls.length, onDone.mock.calls.length]).toEqual([1, 1]);
  });
});
