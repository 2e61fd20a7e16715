import { afterEach, describe, expect, it } from "vitest";

import {
  choosePackZip,
  installPackFromZip,
  listBundledPackIds,
  listInstalledPacks,
  uninstallPack,
} from "./packCommands";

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

describe("installing and removing", () => {
  function recordingHost(reply: unknown) {
    const calls: Array<[string, unknown]> = [];
    window.__brindlework = {
      invoke: async (name: string, args?: unknown) => {
        calls.push([name, args]);
        return reply;
      },
      listen: async () => () => {},
    };
    return calls;
  }

  it("sends the zip path and the replace flag, which defaults to false", async () => {
    const calls = recordingHost({ id: "my-pack", replaced: true });
    await expect(installPackFromZip("/a.zip")).resolves.toEqual({ id: "my-pack", replaced: true });
    await installPackFromZip("/b.zip", true);
    expect(calls).toEqual([
      ["install_pack_from_zip", { zipPath: "/a.zip", replaceExisting: false }],
      ["install_pack_from_zip", { zipPath: "/b.zip", replaceExisting: true }],
    ]);
  });

  it("removes by id", async () => {
    const calls = recordingHost(null);
    await expect(uninstallPack("my-pack")).resolves.toBeUndefined();
    expect(calls).toEqual([["uninstall_pack", { packId: "my-pack" }]]);
  });

  it("chooses one zip file in the open dialog, or nothing", async () => {
    const calls = recordingHost("/home/me/pack.zip");
    await expect(choosePackZip()).resolves.toBe("/home/me/pack.zip");
    expect(calls).toEqual([
      [
        "plugin:dialog|open",
        { options: { multiple: false, directory: false, filters: [{ name: "Asset Pack", extensions: ["zip"] }] } },
      ],
    ]);
    recordingHost(null);
    await expect(choosePackZip()).resolves.toBeNull();
  });
});
