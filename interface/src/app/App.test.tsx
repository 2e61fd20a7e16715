import { act, cleanup, render, waitFor } from "@testing-library/react";
import { StrictMode } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../i18n";
import type { EditorProps } from "../editor/context/useEditorController";
import { deferred, installFakeHost, removeFakeHost, type HostHandler } from "../shared/testing/fakeHost";
import { App } from "./App";
import type { PackManagerProps } from "../packs/manager/PackManager";

// The views stand in as probes: the root's job is what it hands them.
const views = vi.hoisted(() => ({
  editor: [] as EditorProps[],
  editorMounts: 0,
  packs: [] as PackManagerProps[],
}));
vi.mock("./EditorApp", async () => {
  const { useEffect } = await import("react");
  return {
    EditorApp: (props: EditorProps) => {
      views.editor.push(props);
      useEffect(() => {
        views.editorMounts += 1;
      }, []);
      return <div className="tvk-app" />;
    },
  };
});
vi.mock("../packs/manager/PackManager", () => ({
  PackManager: (props: PackManagerProps) => {
    views.packs.push(props);
    return <main className="pack-manager" />;
  },
}));

const lastEditor = () => views.editor[views.editor.length - 1];
const lastPackManager = () => views.packs[views.packs.length - 1];

function manifest(id: string) {
  return { manifestVersion: 1, id, version: "1.0.0", author: "someone", name: { ja: id } };
}

function start(handlers: Record<string, HostHandler>) {
  const host = installFakeHost({ read_app_settings: () => ({}), ...handlers });
  const view = render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
  return { host, view };
}

beforeAll(() => {
  initI18n();
});
beforeEach(() => {
  views.editor = [];
  views.editorMounts = 0;
  views.packs = [];
  document.documentElement.removeAttribute("data-theme");
});
afterEach(() => {
  cleanup();
  removeFakeHost();
});

describe("App start-up", () => {
  it("lists the packs and takes the pending paths exactly once, and opens only the first path", async () => {
    const { host } = start({
      list_installed_packs: () => [manifest("quorvel-core-v1"), manifest("extra-pack")],
      take_pending_open_paths: () => ["/home/me/ep1.tvk", "/home/me/ep2.tvk"],
    });
    await waitFor(() => expect(lastEditor().requestedPath).toBe("/home/me/ep1.tvk"));
    await waitFor(() =>
      expect(lastEditor().registry.packs.map((pack) => pack.id)).toEqual(["quorvel-core-v1", "extra-pack"]),
    );
    expect(host.callsOf("take_pending_open_paths")).toHaveLength(1);
    expect(host.callsOf("list_installed_packs")).toHaveLength(1);
    expect(host.callsOf("read_app_settings")).toHaveLength(1);
    expect(lastEditor().startupError).toBeNull();

    act(() => lastEditor().onRequestedPathHandled());
    expect(lastEditor().requestedPath).toBeNull();
  });

  it("starts the editor at once, without waiting for any answer", () => {
    start({
      list_installed_packs: () => new Promise(() => {}),
      take_pending_open_paths: () => new Promise(() => {}),
    });
    expect(lastEditor()).toMatchObject({ requestedPath: null, startupError: null });
    expect(lastEditor().registry.packs).toEqual([]);
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
  });

  it.each([
    ["a rejected call", () => Promise.reject("Command take_pending_open_paths not found")],
    ["an empty list", () => []],
    ["a list of no text", () => [42]],
  ])("opens nothing after %s", async (_, take) => {
    const { host } = start({ list_installed_packs: () => [], take_pending_open_paths: take });
    await waitFor(() => expect(host.callsOf("take_pending_open_paths")).toHaveLength(1));
    await act(async () => {});
    expect(lastEditor().requestedPath).toBeNull();
    expect(lastEditor().startupError).toBeNull();
  });

  it("keeps the light theme whatever the settings say", async () => {
    start({
      read_app_settings: () => ({ theme: "dark" }),
      list_installed_packs: () => [],
      take_pending_open_paths: () => [],
    });
    await waitFor(() => expect(lastEditor().appSettings.loaded).toBe(true));
    expect(lastEditor().appSettings.settings.theme).toBe("dark");
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
  });
});

describe("App pack listing", () => {
  it.each([
    ["the host refuses", () => Promise.reject("I/O error: permission denied"), "I/O error: permission denied"],
    ["a manifest fails the schema", () => [manifest("good-pack"), { manifestVersion: 7, id: "bad-pack" }], /bad-pack/],
  ])("shows the failure as the start-up error when %s", async (_, list, message) => {
    start({ list_installed_packs: list, take_pending_open_paths: () => [] });
    await waitFor(() => expect(lastEditor().startupError).toMatch(message));
    expect(lastEditor().registry.packs).toEqual([]);
  });

  it("keeps the old list on failure and clears the error after a later success, across view changes", async () => {
    let answer: HostHandler = () => [manifest("first-pack")];
    start({ list_installed_packs: (args) => answer(args), take_pending_open_paths: () => [] });
    await waitFor(() => expect(lastEditor().registry.packs).toHaveLength(1));

    act(() => lastEditor().onOpenPacks());
    // The pack manager is loaded when it is first opened.
    await waitFor(() => expect(lastPackManager()).toBeDefined());
    expect(lastPackManager().packs.map((pack) => pack.id)).toEqual(["first-pack"]);

    answer = () => Promise.reject("JSON error: bad listing");
    await act(() => lastPackManager().onRefresh());
    expect(lastPackManager().packs.map((pack) => pack.id)).toEqual(["first-pack"]);

    act(() => lastPackManager().onBack());
    expect(lastEditor().startupError).toBe("JSON error: bad listing");

    act(() => lastEditor().onOpenPacks());
    answer = () => [manifest("first-pack"), manifest("second-pack")];
    await act(() => lastPackManager().onRefresh());
    act(() => lastPackManager().onBack());
    expect(lastEditor().startupError).toBeNull();
    expect(lastEditor().registry.packs).toHaveLength(2);
  });

  it("takes the outcome of the latest of two overlapping listings", async () => {
    const slow = deferred<unknown>();
    const answers = [() => slow.promise, () => [manifest("fresh-pack")]];
    start({ list_installed_packs: () => answers.shift()!(), take_pending_open_paths: () => [] });
    act(() => lastEditor().onOpenPacks());
    await act(() => lastPackManager().onRefresh());
    await act(async () => slow.reject("I/O error: stale"));
    expect(lastPackManager().packs.map((pack) => pack.id)).toEqual(["fresh-pack"]);
    act(() => lastPackManager().onBack());
    expect(lastEditor().startupError).toBeNull();
  });
});

describe("App registry", () => {
  afterEach(async () => {
    await i18n.changeLanguage("ja");
  });

  it("is rebuilt in the new language when the language changes", async () => {
    const pack = {
      ...manifest("extra-pack"),
      categories: [{ id: "loud", group: "written", name: { ja: "大きい", en: "Loud" } }],
    };
    start({ list_installed_packs: () => [pack], take_pending_open_paths: () => [] });
    await waitFor(() => expect(lastEditor().registry.categories.map((entry) => entry.name)).toEqual(["大きい"]));
    const before = lastEditor().registry;
    await act(() => i18n.changeLanguage("en"));
    expect(lastEditor().registry).not.toBe(before);
    expect(lastEditor().registry.categories.map((entry) => [entry.key, entry.name])).toEqual([
      ["extra-pack/loud", "Loud"],
    ]);
  });
});

describe("App views", () => {
  it("shows one view at a time and mounts a new editor on return", async () => {
    const { view } = start({ list_installed_packs: () => [], take_pending_open_paths: () => [] });
    const mountsAtStart = views.editorMounts;
    act(() => lastEditor().onOpenPacks());
    expect(view.container.querySelector(".pack-manager")).not.toBeNull();
    expect(view.container.querySelector(".tvk-app")).toBeNull();
    act(() => lastPackManager().onBack());
    expect(view.container.querySelector(".pack-manager")).toBeNull();
    expect(view.container.querySelector(".tvk-app")).not.toBeNull();
    expect(views.editorMounts).toBeGreaterThan(mountsAtStart);
    expect(lastPackManager().bundledPackIds).toBeUndefined();
  });
});
