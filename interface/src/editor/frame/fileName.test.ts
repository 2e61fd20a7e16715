import { describe, expect, it } from "vitest";
import { fileNameOf } from "./fileName";

describe("fileNameOf", () => {
  it.each([
    [null, "Untitled"],
    ["", "Untitled"],
    ["/home/ren/comics/ep1.tvk", "ep1.tvk"],
    ["C:\\Users\\ren\\ep2.tvk", "ep2.tvk"],
    ["D:/mixed\\sep/ep3.tvk", "ep3.tvk"],
    ["ep4.tvk", "ep4.tvk"],
    ["/home/ren/comics/", "Untitled"],
    ["C:\\comics\\", "Untitled"],
    ["/home/ren/第1話.tvk", "第1話.tvk"],
  ])("%j shows %j", (path, shown) => {
    expect(fileNameOf(path, "Untitled")).toBe(shown);
  });
});
