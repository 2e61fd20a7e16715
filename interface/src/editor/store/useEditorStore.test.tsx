import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { ProjectDefaults } from "../../document/project";
import { useEditorStore } from "./useEditorStore";
import { PAGE_COMMANDS } from "../../pages/commands";

describe("useEditorStore", () => {
  it("re-renders with a new view on every change and keeps one store", () => {
    const { result } = renderHook(() => useEditorStore({ paper: "B5", gutterMm: 5 }, { commands: PAGE_COMMANDS }));
    const first = result.current;
    act(() => first.addPage());
    expect(result.current).not.toBe(first);
    expect(result.current.project.pages).toHaveLength(2);
    expect(result.current.canUndo).toBe(true);
    expect(result.current.addPage).toBe(first.addPage);
    act(() => result.current.history.undo());
    expect(result.current.project.pages).toHaveLength(1);
    expect(result.current.canRedo).toBe(true);
  });

  it("hands the same store with every view, reading the state as it is when called", () => {
    const { result } = renderHook(() => useEditorStore(null, { commands: PAGE_COMMANDS }));
    const first = result.current;
    act(() => first.store.addPage());
    expect(result.current.store).toBe(first.store);
    expect(first.project.pages).toHaveLength(1);
    expect(first.store.getState().project.pages).toHaveLength(2);
  });

  it("replaces an untouched project when the default paper changes, but not after an edit", () => {
    let defaults: ProjectDefaults = { paper: "B5", gutterMm: 5 };
    const { result, rerender } = renderHook(() => useEditorStore(defaults, { commands: PAGE_COMMANDS }));
    defaults = { paper: "A4", gutterMm: 5 };
    rerender();
    expect(result.current.page.canvas).toEqual({ width: 1225, height: 1718 });
    act(() => result.current.renamePage(result.current.page.id, "Edited"));
    defaults = { paper: "A5", gutterMm: 3 };
    rerender();
    expect(result.current.page.canvas).toEqual({ width: 1225, height: 1718 });
    expect(result.current.page.name).toBe("Edited");
  });

  it("passes the statuses the store reports by itself to the latest onStatus", () => {
    const early = vi.fn();
    const late = vi.fn();
    let onStatus = early;
    const { result, rerender } = renderHook(() => useEditorStore(null, { onStatus, commands: PAGE_COMMANDS }));
    onStatus = late;
    rerender();
    act(() => result.current.addPage());
    expect(early).not.toHaveBeenCalled();
    expect(late).toHaveBeenCalledWith("editor.status.pageAdded");
    expect(result.current.status).toBe("editor.status.pageAdded");
  });
});
