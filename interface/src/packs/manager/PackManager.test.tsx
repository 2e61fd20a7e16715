import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { DragDropEvent } from "../../bridge/plugins";
import { i18n, initI18n } from "../../i18n";
import { deferred, installFakeHost, removeFakeHost, type HostHandler } from "../../shared/testing/fakeHost";
import { parsePackManifest, type PackManifest } from "../manifest";
import { PackManager } from "./PackManager";

function pack(id: string, extra: Record<string, unknown> = {}): PackManifest {
  return parsePackManifest({
    manifestVersion: 1,
    id,
    version: "1.2.3",
    author: "someone",
    name: { ja: `${id}の名前`, en: `${id} name` },
    ...extra,
  });
}

const asset = (id: string, category = "sfx") => ({ id, file: `${id}.svg`, category, name: { ja: id } });

interface Setup {
  packs?: PackManifest[];
  bundledPackIds?: string[];
  handlers?: Record<string, HostHandler>;
  /** The answers of the message box, in order ("Ok" or "Cancel"). */
  answers?: string[];
}

function start({ packs = [], bundledPackIds, handlers = {}, answers = [] }: Setup = {}) {
  const questions: string[] = [];
  const host = installFakeHost({
    list_bundled_pack_ids: () => [],
    "plugin:dialog|message": (args) => {
      questions.push((args as { message: string }).message);
      return answers.shift() ?? "Cancel";
    },
    ...handlers,
  });
  let dropHandler: ((event: DragDropEvent) => void) | null = null;
  const unlisten = vi.fn();
  window.__brindlework!.listen = vi.fn(async (event: string, handler: (payload: unknown) => void) => {
    if (event === "drag-drop") dropHandler = handler as (event: DragDropEvent) => void;
    return unlisten;
  });
  const onRefresh = vi.fn(async () => {});
  const onBack = vi.fn();
  const view = render(
    <PackManager packs={packs} onRefresh={onRefresh} onBack={onBack} bundledPackIds={bundledPackIds} />,
  );
  const drop = async (paths: string[]) => {
    await waitFor(() => expect(dropHandler).not.toBeNull());
    act(() => dropHandler!({ type: "drop", paths, position: { x: 10, y: 10 } }));
  };
  return { host, view, questions, onRefresh, onBack, unlisten, drop, dropHandler: () => dropHandler };
}

const message = () => document.querySelector(".pack-message")?.textContent ?? null;
const alert = () => document.querySelector(".editor-error")?.textContent ?? null;
const addButton = () => screen.getByRole("button", { name: "Add pack" });

beforeAll(() => {
  initI18n();
});
beforeEach(async () => {
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  removeFakeHost();
});

describe("the pack list", () => {
  it("shows every pack in the given order with its name, description or counts, id and version", async () => {
    start({
      packs: [
        pack("quorvel-core-v1", { description: { ja: "説明", en: "The core pack" } }),
        pack("extra", {
          sfx: [
            asset("a"),
            asset("b", "effect"),
            asset("c", "bubble"),
            ...Array.from({ length: 9 }, (_, i) => asset(`s${i}`)),
          ],
        }),
      ],
      bundledPackIds: ["quorvel-core-v1"],
    });
    const articles = [...document.querySelectorAll(".pack-list article")];
    expect(articles.map((article) => article.querySelector("h2")?.textContent)).toEqual([
      "quorvel-core-v1 name",
      "extra name",
    ]);
    expect(articles.map((article) => article.querySelector("p")?.textContent)).toEqual([
      "The core pack",
      "12 SFX / 0 color presets",
    ]);
    expect(articles.map((article) => article.querySelector("code")?.textContent)).toEqual(["quorvel-core-v1", "extra"]);
    expect(articles.map((article) => article.querySelector(".pack-meta")?.textContent)).toEqual([
      "v1.2.3Built in",
      "v1.2.3Remove",
    ]);
    // A built-in pack offers no removal.
    expect(articles[0].querySelector("button")).toBeNull();

    await act(() => i18n.changeLanguage("ja"));
    expect(articles[1].querySelector("h2")?.textContent).toBe("extraの名前");
  });

  it("says so when no pack is installed", () => {
    start();
    expect(document.querySelector(".pack-list")?.textContent).toBe("No asset packs are installed yet.");
    expect(document.querySelectorAll(".pack-list article")).toHaveLength(0);
  });

  it("fetches the built-in ids once when they are not given, and offers removal for all when that fails", async () => {
    const { host } = start({
      packs: [pack("mine"), pack("core")],
      handlers: { list_bundled_pack_ids: () => ["core"] },
    });
    await waitFor(() => expect(screen.queryByText("Built in")).not.toBeNull());
    expect(host.callsOf("list_bundled_pack_ids")).toHaveLength(1);
    cleanup();

    const failing = start({
      packs: [pack("core")],
      handlers: {
        list_bundled_pack_ids: () => {
          throw "I/O error: Permission denied";
        },
      },
    });
    await waitFor(() => expect(failing.host.callsOf("list_bundled_pack_ids")).toHaveLength(1));
    expect(screen.getByRole("button", { name: "Remove" })).toBeTruthy();
    expect(alert()).toBeNull();
  });

  it("does not ask for the built-in ids when they are given", () => {
    const { host } = start({ bundledPackIds: [] });
    expect(host.callsOf("list_bundled_pack_ids")).toHaveLength(0);
  });

  it("goes back to the editor", () => {
    const { onBack } = start();
    fireEvent.click(screen.getByRole("button", { name: "Back to editor" }));
    expect(onBack).toHaveBeenCalledTimes(1);
  });
});

describe("adding a pack through the open dialog", () => {
  it("installs the chosen archive, lists again and says so; the button waits meanwhile", async () => {
    const answer = deferred<unknown>();
    const { host, onRefresh } = start({
      bundledPackIds: [],
      handlers: {
        "plugin:dialog|open": () => "/home/me/pack.zip",
        install_pack_from_zip: () => answer.promise,
      },
    });
    fireEvent.click(addButton());
    await waitFor(() => expect(host.callsOf("install_pack_from_zip")).toHaveLength(1));
    expect(addButton()).toHaveProperty("disabled", true);
    expect(host.callsOf("plugin:dialog|open")).toEqual([
      { options: { multiple: false, directory: false, filters: [{ name: "Asset Pack", extensions: ["zip"] }] } },
    ]);
    expect(host.callsOf("install_pack_from_zip")).toEqual([{ zipPath: "/home/me/pack.zip", replaceExisting: false }]);

    answer.resolve({ id: "new-pack", replaced: false });
    await waitFor(() => expect(message()).toBe("Installed new-pack"));
    expect(onRefresh).toHaveBeenCalledTimes(1);
    expect(addButton()).toHaveProperty("disabled", false);
    expect(alert()).toBeNull();
  });

  it("does nothing when the dialog is cancelled", async () => {
    const { host, onRefresh } = start({ bundledPackIds: [], handlers: { "plugin:dialog|open": () => null } });
    fireEvent.click(addButton());
    await waitFor(() => expect(host.callsOf("plugin:dialog|open")).toHaveLength(1));
    await waitFor(() => expect(addButton()).toHaveProperty("disabled", false));
    expect(host.callsOf("install_pack_from_zip")).toHaveLength(0);
    expect(onRefresh).not.toHaveBeenCalled();
    expect(message()).toBeNull();
  });

  it("asks before replacing an installed pack, naming its id, and says it was updated", async () => {
    const { host, questions } = start({
      bundledPackIds: [],
      answers: ["Ok"],
      handlers: {
        "plugin:dialog|open": () => "/home/me/pack.zip",
        install_pack_from_zip: (args) => {
          if (!(args as { replaceExisting: boolean }).replaceExisting)
            throw "invalid input: pack already installed: my-pack";
          return { id: "my-pack", replaced: true };
        },
      },
    });
    fireEvent.click(addButton());
    await waitFor(() => expect(message()).toBe("Updated my-pack"));
    expect(questions).toEqual(["my-pack is already installed. Replace it?"]);
    expect(host.callsOf("install_pack_from_zip")).toEqual([
      { zipPath: "/home/me/pack.zip", replaceExisting: false },
      { zipPath: "/home/me/pack.zip", replaceExisting: true },
    ]);
  });

  it("changes nothing when the replacement is declined, keeping the last success and clearing the error", async () => {
    const results: Array<() => unknown> = [
      () => {
        throw "invalid archive: pack.json is missing";
      },
      () => ({ id: "first", replaced: false }),
      () => {
        throw "invalid input: pack already installed: first";
      },
    ];
    const { host, onRefresh } = start({
      bundledPackIds: [],
      answers: ["Cancel"],
      handlers: { "plugin:dialog|open": () => "/home/me/pack.zip", install_pack_from_zip: () => results.shift()!() },
    });
    fireEvent.click(addButton());
    await waitFor(() => expect(alert()).toBe("This file is not an asset pack."));
    fireEvent.click(addButton());
    await waitFor(() => expect(message()).toBe("Installed first"));
    // Starting an action clears the error line but not the success line.
    expect(alert()).toBeNull();

    fireEvent.click(addButton());
    await waitFor(() => expect(host.callsOf("install_pack_from_zip")).toHaveLength(3));
    await waitFor(() => expect(addButton()).toHaveProperty("disabled", false));
    expect(message()).toBe("Installed first");
    expect(alert()).toBeNull();
    expect(onRefresh).toHaveBeenCalledTimes(1);
  });

  it.each([
    [
      "invalid archive: the archive contains more than one pack",
      "This zip contains more than one asset pack. Please split them up.",
    ],
    ["invalid archive: pack.json is missing", "This file is not an asset pack."],
    ["invalid archive: too many pack entries", "The pack is damaged."],
    ["zip error: invalid zip archive: no end of central directory record", "The pack is damaged."],
    ["unsupported format: manifest version 3 is not supported", "This pack requires an app update."],
    [
      "invalid input: the bundled pack cannot be replaced: quorvel-core-v1",
      "This pack uses the same ID as a pack bundled with the app, so it cannot be installed.",
    ],
    ["I/O error: cannot open /home/me/gone.zip: No such file or directory", "The asset pack could not be processed."],
    [
      "invalid archive: pack artwork expands its entities too far: art/bomb.svg",
      "The artwork art/bomb.svg in this pack cannot be used: it is too large or too complex, or it is not plain, well-formed SVG.",
    ],
  ])("shows its own text for %s", async (hostText, shown) => {
    start({
      bundledPackIds: [],
      handlers: {
        "plugin:dialog|open": () => "/home/me/pack.zip",
        install_pack_from_zip: () => {
          throw hostText;
        },
      },
    });
    fireEvent.click(addButton());
    await waitFor(() => expect(alert()).toBe(shown));
    expect(document.querySelector(".editor-error")?.getAttribute("role")).toBe("alert");
  });
});

describe("adding a pack by dropping it on the window", () => {
  it("installs the first zip of a drop, whatever the case of its extension, and ignores other drops", async () => {
    const { host, drop, dropHandler } = start({
      bundledPackIds: [],
      handlers: {
        install_pack_from_zip: (args) => ({
          id: (args as { zipPath: string }).zipPath.includes("b") ? "b" : "c",
          replaced: false,
        }),
      },
    });
    await drop(["/home/me/a.PNG", "/home/me/folder"]);
    act(() => dropHandler()!({ type: "enter", paths: ["/home/me/x.zip"], position: { x: 0, y: 0 } }));
    act(() => dropHandler()!({ type: "leave" }));
    expect(host.callsOf("install_pack_from_zip")).toHaveLength(0);

    await drop(["/home/me/a.PNG", "/home/me/b.ZIP", "/home/me/c.zip"]);
    await waitFor(() => expect(message()).toBe("Installed b"));
    expect(host.callsOf("install_pack_from_zip")).toEqual([{ zipPath: "/home/me/b.ZIP", replaceExisting: false }]);
  });

  it("takes drops while an action runs, and the last action to finish decides the lines", async () => {
    const first = deferred<unknown>();
    const second = deferred<unknown>();
    const answers = [first.promise, second.promise];
    const { host, drop } = start({
      bundledPackIds: [],
      handlers: { "plugin:dialog|open": () => "/home/me/one.zip", install_pack_from_zip: () => answers.shift() },
    });
    fireEvent.click(addButton());
    await waitFor(() => expect(host.callsOf("install_pack_from_zip")).toHaveLength(1));
    await drop(["/home/me/two.zip"]);
    await waitFor(() => expect(host.callsOf("install_pack_from_zip")).toHaveLength(2));

    first.resolve({ id: "one", replaced: false });
    await waitFor(() => expect(message()).toBe("Installed one"));
    // The first to finish clears busy although the drop's installation still runs.
    expect(addButton()).toHaveProperty("disabled", false);
    second.reject("invalid archive: unsafe pack entry: ../x");
    await waitFor(() => expect(alert()).toBe("The pack is damaged."));
    expect(message()).toBe("Installed one");
  });

  it("stops listening when the view closes", async () => {
    const { view, unlisten, dropHandler } = start({ bundledPackIds: [] });
    await waitFor(() => expect(dropHandler()).not.toBeNull());
    view.unmount();
    expect(unlisten).toHaveBeenCalledTimes(1);
  });
});

describe("removing a pack", () => {
  it("asks with the pack's translated name, removes it, lists again and says so", async () => {
    const { host, questions, onRefresh } = start({
      packs: [pack("mine")],
      bundledPackIds: [],
      answers: ["Ok"],
      handlers: { uninstall_pack: () => null },
    });
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    await waitFor(() => expect(message()).toBe("Removed mine"));
    expect(questions).toEqual(["Remove mine name?"]);
    expect(host.callsOf("uninstall_pack")).toEqual([{ packId: "mine" }]);
    expect(onRefresh).toHaveBeenCalledTimes(1);
  });

  it("does nothing when the question is declined", async () => {
    const { host, questions } = start({ packs: [pack("mine")], bundledPackIds: [], answers: ["Cancel"] });
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    await waitFor(() => expect(questions).toHaveLength(1));
    expect(host.callsOf("uninstall_pack")).toHaveLength(0);
    expect(message()).toBeNull();
  });

  it("shows the built-in refusal when the built-in ids were not known", async () => {
    start({
      packs: [pack("core")],
      bundledPackIds: [],
      answers: ["Ok"],
      handlers: {
        uninstall_pack: () => {
          throw "invalid input: the bundled pack cannot be removed: core";
        },
      },
    });
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    await waitFor(() => expect(alert()).toBe("This pack ships with the app and cannot be removed."));
  });
});
