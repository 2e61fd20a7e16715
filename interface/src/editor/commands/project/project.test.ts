import { describe, expect, it } from "vitest";
import { makeStore, s, stubPreviewUrlsInEachTest } from "../commandTesting";

stubPreviewUrlsInEachTest();

describe("project settings", () => {
  it("stores cover flags only when they differ from their defaults", () => {
    const { store } = makeStore();
    store.setHasCover(false);
    expect(s(store).project.hasCover).toBe(false);
    store.setHasCover(true);
    expect(s(store).project).not.toHaveProperty("hasCover");
    store.setHasBackCover(true);
    expect(s(store).project.hasBackCover).toBe(true);
    store.setHasBackCover(false);
    expect(s(store).project).not.toHaveProperty("hasBackCover");
    expect(s(store).canUndo).toBe(false);
  });
});
