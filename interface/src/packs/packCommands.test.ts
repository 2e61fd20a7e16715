import { afterEach, describe, expect, it } from "vitest";

import { listBundledPackIds, listInstalledPacks } from "./packCommands";

function stubHost(replies: Record<string, unknown>) {
  window.__brindlework = {
    invoke: async (name: string) => replies[name],
    listen: async () => () => {},
  };
}

afterEach(() => {
  delete window.__brindlework;
});

const good = { manifestVersion: 1, id: "good", version: "1.0.0", author: "a", name: { ja: "良" } };

describe("listInstalledPacks", () => {
  it("normalises every manifest in the host's order", async () => {
    stubHost({ list_installed_packs: [{ ...good, id: "zz" }, good] });
    const packs = await listInstalledPacks();
    expect(packs.map((p) => [p.id, p.sfx, p.templates])).toEqual([
      ["zz", [], []],
      ["good", [], []],
    ]);
  });

  it("fails as a whole when one manifest fails, naming the pack and the issue's place", async () => {
    stubHost({ list_installed_packs: [good, { ...good, id: "bad", version: "1.0" }] });
    const failure = await listInstalledPacks().catch((error: Error) => error.message);
    expect(failure).toContain("invalid pack manifest bad");
    expect(failure).toContain("version");
  });
});

describe("listBundledPackIds", () => {
  it("answers the ids as text", async () => {
    stubHost({ list_bundled_pack_ids: ["quorvel-core-v1"] });
    await expect(listBundledPackIds()).resolves.toEqual(["quorvel-core-v1"]);
  });
});
