import { describe, expect, it } from "vitest";
import { createProject } from "./project";
import { missingRequiredPacks } from "./requiredPacks";

describe("missingRequiredPacks", () => {
  it("names the listed packs that are not installed, in list order", () => {
    const project = createProject();
    project.requiredPacks = [
      { id: "zeta", name: { ja: "ゼータ" } },
      { id: "core", name: { ja: "コア" } },
      { id: "alpha", name: { ja: "アルファ" } },
    ];
    expect(missingRequiredPacks(project, new Set(["core"])).map((pack) => pack.id)).toEqual(["zeta", "alpha"]);
    expect(missingRequiredPacks(project, new Set(["zeta", "core", "alpha"]))).toEqual([]);
  });
});
