import { describe, expect, it, vi } from "vitest";
import type { Panel } from "../../document/schema";
import { createPanelDeleter } from "./panelDeleter";

const panel = (id: string, imageFile?: string): Panel => ({
  id,
  points: [
    [0, 0],
    [10, 0],
    [10, 10],
  ],
  offsetX: 0,
  offsetY: 0,
  scale: 1,
  rotation: 0,
  ...(imageFile ? { imageFile } : {}),
});

describe("deleting a panel", () => {
  it.each([
    ["an empty panel goes without asking", panel("panel-1"), undefined, false, true],
    ["a panel with a picture goes once confirmed", panel("panel-2", "pages/p/panels/panel-2.png"), true, true, true],
    ["declining keeps the panel", panel("panel-3", "pages/p/panels/panel-3.png"), false, true, false],
  ])("%s", async (_name, target, answer, asks, deleted) => {
    const deletePanel = vi.fn();
    const confirm = vi.fn(async () => answer ?? false);
    const remove = createPanelDeleter({
      deletePanel,
      hasImage: (candidate) => candidate.imageFile !== undefined,
      confirm,
      message: "This panel's image will also be deleted. Continue?",
    });
    expect(await remove(target)).toBe(deleted);
    expect(confirm).toHaveBeenCalledTimes(asks ? 1 : 0);
    if (asks) expect(confirm).toHaveBeenCalledWith("This panel's image will also be deleted. Continue?");
    expect(deletePanel.mock.calls).toEqual(deleted ? [[target.id]] : []);
  });

  it("keeps the panel when the message box fails", async () => {
    const deletePanel = vi.fn();
    const remove = createPanelDeleter({
      deletePanel,
      hasImage: () => true,
      confirm: () => Promise.reject("I/O error: no display"),
      message: "?",
    });
    await expect(remove(panel("panel-1", "x.png"))).rejects.toBe("I/O error: no display");
    expect(deletePanel).not.toHaveBeenCalled();
  });
});
