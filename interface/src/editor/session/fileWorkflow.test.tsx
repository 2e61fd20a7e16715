// Open, save and new as the editor runs them: the store's operations behind the session's dialogs,
// flags, flashes and errors, against a host that keeps archives in memory.
import { act, renderHook, waitFor } from "@testing-library/react";
import { APP_COMPOSITION } from "../../app/appTesting";
import { StrictMode, type ReactNode } from "react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { CommandArgs } from "../../bridge/transport";
import { createPage, createProject, type ProjectDocument } from "../../document";
import { i18n, initI18n } from "../../i18n";
import { stubHost, type HostStub } from "../../project-files/hostStub";
import { ProjectFileTooNewError } from "../../document";
import { DEFAULT_APP_SETTINGS } from "../../settings/appSettings";
import { EMPTY_STORE_ANSWERS, editorTestProps } from "../context/editorTesting";
import { useEditorController, type EditorProps } from "../context/useEditorController";
import { hostPictures } from "../../project-files/pictureTransfer";
import { stubPreviewUrls, type PreviewUrlLedger } from "../store/previewUrlStub";
import { createAssetFile, setPictureHost } from "../../document/projectAssets";
import { actionErrorMessage } from "./actionErrors";

// The web view decodes pictures; here a picture is 320 x 240 whatever its bytes.
vi.mock("../../pictures/pngConversion", async (original) => ({
  ...(await original<typeof import("../../pictures/pngConversion")>()),
  convertToPng: async (file: File, path: string) => ({ file: createAssetFile(path, file), width: 320, height: 240 }),
}));

interface StoredArchive {
  project: unknown;
  entries: Map<string, Uint8Array>;
}

interface FakeHostOptions {
  /** Answers of the save dialog, in order; null is a cancel. */
  savePaths?: (string | null)[];
  openPaths?: (string | null)[];
  confirmAnswers?: string[];
  /** The save (counted from 1) that fails, with the host's text. */
  failSave?: { nth: number; text: string };
  /** Holds every save until released, to look at the editor while it writes. */
  holdSaves?: Promise<void>;
  /** The host's text for a damaged entry, answered by its check of the opened archive. */
  damaged?: string;
  /** Holds every picture read until released. */
  holdImageReads?: Promise<void>;
}

let host: HostStub | undefined;
let urls: PreviewUrlLedger | undefined;
afterEach(() => {
  host?.remove();
  urls?.restore();
  setPictureHost(null);
  document.title = "";
});

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});

/** A host with a file system of archives that keeps the pictures of what it opened, as the real one. */
function fakeHost(files: Map<string, StoredArchive>, options: FakeHostOptions = {}) {
  const dialogs: { name: string; args: CommandArgs | undefined }[] = [];
  const savePaths = [...(options.savePaths ?? [])];
  const openPaths = [...(options.openPaths ?? [])];
  const confirmAnswers = [...(options.confirmAnswers ?? [])];
  const pictures = new Map<number, Uint8Array>();
  let saves = 0;
  setPictureHost(hostPictures);
  host = stubHost(async (name, args) => {
    const call = (args ?? {}) as Record<string, unknown>;
    switch (name) {
      case "plugin:dialog|save":
        dialogs.push({ name, args });
        return savePaths.shift() ?? null;
      case "plugin:dialog|open":
        dialogs.push({ name, args });
        return openPaths.shift() ?? null;
      case "plugin:dialog|message":
        dialogs.push({ name, args });
        return confirmAnswers.shift() ?? "Cancel";
      case "read_image_file":
        await options.holdImageReads;
        return new Uint8Array([137, 80, 78, 71]).buffer;
      case "hold_project_picture": {
        // The frame stands for the picture's bytes: these tests look at entry names, not contents.
        const picture = pictures.size + 1;
        pictures.set(picture, args as Uint8Array);
        return { picture, url: `brindlework://localhost/pictures/${picture}-0` };
      }
      case "list_system_fonts":
        return ["Noto Sans", "IPAGothic", "Noto Sans"];
      case "record_recent_project":
        throw "Command record_recent_project not found";
      case "open_project_file": {
        const archive = files.get(call.path as string);
        if (!archive) throw `io error: ${call.path as string}: No such file or directory`;
        const entries = [...archive.entries].map(([path, bytes]) => {
          const picture = pictures.size + 1;
          pictures.set(picture, bytes);
          return { path, length: bytes.length, picture, url: `brindlework://localhost/pictures/${picture}-0` };
        });
        return { project: archive.project, entries, archive: 1 };
      }
      case "check_project_archive":
        if (options.damaged) throw options.damaged;
        return null;
      case "read_project_picture":
        return pictures.get(call.picture as number)!.slice().buffer;
      case "release_pictures":
        return null;
      case "save_project_file": {
        saves += 1;
        await options.holdSaves;
        if (options.failSave?.nth === saves) throw options.failSave.text;
        const entries = new Map<string, Uint8Array>();
        for (const entry of call.entries as { path: string; picture: number }[])
          entries.set(entry.path, pictures.get(entry.picture)!);
        files.set(call.path as string, { project: call.project, entries });
        return null;
      }
      default:
        if (name in EMPTY_STORE_ANSWERS) return EMPTY_STORE_ANSWERS[name];
        throw `Command ${name} not found`;
    }
  });
  return { dialogs, calls: host.calls };
}

function renderEditor(overrides: Partial<EditorProps> = {}) {
  urls = stubPreviewUrls();
  const handled: string[] = [];
  const props = editorTestProps({
    appSettings: {
      settings: { ...DEFAULT_APP_SETTINGS, defaultPaper: "A4" },
      loaded: true,
      notice: null,
      acknowledgeNotice: () => {},
      update: () => {},
    },
    onRequestedPathHandled: () => handled.push("handled"),
    ...overrides,
  });
  const rendered = renderHook((current: EditorProps) => useEditorController(current, APP_COMPOSITION), {
    initialProps: props,
    wrapper: ({ children }: { children: ReactNode }) => <StrictMode>{children}</StrictMode>,
  });
  return { ...rendered, handled, props };
}

/** A stored three-page project whose saved active page is the third, with one picture on page 2. */
function storedProject(): StoredArchive {
  const project: ProjectDocument = createProject();
  const second = createPage("page-2");
  const third = createPage("page-3");
  second.backgroundFile = "pages/page-2/background.png";
  project.pages.push(second, third);
  project.editor.activePageId = "page-3";
  return { project, entries: new Map([["pages/page-2/background.png", new Uint8Array([9, 8, 7])]]) };
}

describe("saving", () => {
  it("asks once for an untitled project, then saves to the chosen file without asking", async () => {
    const files = new Map<string, StoredArchive>();
    const { dialogs } = fakeHost(files, { savePaths: ["/home/u/vol1.tvk"] });
    const { result } = renderEditor();
    act(() => result.current.editor.renamePage(result.current.editor.page.id, "first"));

    await act(() => result.current.session.run(result.current.session.saveProject));
    expect(dialogs).toEqual([
      {
        name: "plugin:dialog|save",
        args: { options: { defaultPath: "project.tvk", filters: [{ name: "Tavrinok Project", extensions: ["tvk"] }] } },
      },
    ]);
    expect(result.current.editor.currentPath).toBe("/home/u/vol1.tvk");
    expect(result.current.editor.status).toBe("editor.status.projectSaved");
    expect(result.current.flash.flash?.messageKey).toBe("editor.status.projectSaved");
    expect((files.get("/home/u/vol1.tvk")!.project as ProjectDocument).pages[0].name).toBe("first");
    expect(document.title).toBe("vol1.tvk — Brindlework");

    act(() => result.current.editor.renamePage(result.current.editor.page.id, "second"));
    await act(() => result.current.session.run(result.current.session.saveProject));
    expect(dialogs).toHaveLength(1);
    expect((files.get("/home/u/vol1.tvk")!.project as ProjectDocument).pages[0].name).toBe("second");
    expect(result.current.session.error).toBeNull();
  });

  it("shows nothing at all when the save dialog is cancelled", async () => {
    const files = new Map<string, StoredArchive>();
    fakeHost(files, { savePaths: [null] });
    const { result } = renderEditor();
    const seen: boolean[] = [];
    await act(() => result.current.session.run(result.current.session.saveProject));
    seen.push(result.current.session.saving);
    expect([seen, result.current.flash.flash, result.current.session.error, files.size]).toEqual([
      [false],
      null,
      null,
      0,
    ]);
    expect(result.current.editor.currentPath).toBeNull();
  });

  it("shows the saving overlay while writing and keeps an edit made meanwhile", async () => {
    let release!: () => void;
    const files = new Map([["/v.tvk", storedProject()]]);
    fakeHost(files, { holdSaves: new Promise((resolve) => (release = resolve)) });
    const { result } = renderEditor({ requestedPath: "/v.tvk" });
    await waitFor(() => expect(result.current.editor.currentPath).toBe("/v.tvk"));

    let saved!: Promise<void>;
    act(() => {
      saved = result.current.session.run(result.current.session.saveProject);
    });
    await waitFor(() => expect(result.current.session.saving).toBe(true));
    act(() => result.current.editor.renamePage("page-1", "renamed while writing"));
    release();
    await act(() => saved);
    expect(result.current.session.saving).toBe(false);
    expect(result.current.editor.page.name).toBe("renamed while writing");
    expect(files.get("/v.tvk")!.entries.get("pages/page-2/background.png")).toEqual(new Uint8Array([9, 8, 7]));
  });

  it("waits for a picture still being imported, so the file holds it", async () => {
    let deliver!: () => void;
    const files = new Map<string, StoredArchive>();
    const { calls } = fakeHost(files, {
      savePaths: ["/home/u/vol1.tvk"],
      openPaths: ["/home/u/photo.jpg"],
      holdImageReads: new Promise((resolve) => (deliver = resolve)),
    });
    const { result } = renderEditor();
    let placing!: Promise<void>;
    act(() => {
      placing = result.current.template.chooseLayerImage();
    });
    await waitFor(() => expect(calls.some((call) => call.name === "read_image_file")).toBe(true));
    let saved!: Promise<void>;
    act(() => {
      saved = result.current.session.run(result.current.session.saveProject);
    });
    // The destination is chosen and the overlay shows while the picture is still on its way.
    await waitFor(() => expect(result.current.session.saving).toBe(true));
    deliver();
    await act(() => Promise.all([placing, saved]));

    expect(result.current.session.error).toBeNull();
    const archive = files.get("/home/u/vol1.tvk")!;
    const layers = (archive.project as ProjectDocument).pages[0].layers;
    expect(layers.map((layer) => [layer.name, layer.type])).toEqual([["photo.jpg", "image"]]);
    expect([...archive.entries.keys()]).toEqual([(layers[0] as { imageFile: string }).imageFile]);
  });

  it("leaves document, path and status alone when the write fails, and names the limit without the entry", async () => {
    const files = new Map([["/home/u/vol1.tvk", storedProject()]]);
    fakeHost(files, { failSave: { nth: 1, text: "entry is too large: pages/page-2/background.png" } });
    const { result } = renderEditor({ requestedPath: "/home/u/vol1.tvk" });
    await waitFor(() => expect(result.current.editor.currentPath).toBe("/home/u/vol1.tvk"));
    act(() => result.current.editor.renamePage("page-1", "edited"));
    const before = { project: result.current.editor.project, status: result.current.editor.status };

    await act(() => result.current.session.run(result.current.session.saveProject));
    expect(result.current.session.error).toBe(i18n.t("editor.errors.entryTooLarge"));
    expect(result.current.session.error).not.toContain("pages/");
    expect(result.current.editor.project).toBe(before.project);
    expect(result.current.editor.status).toBe(before.status);
    expect(result.current.editor.currentPath).toBe("/home/u/vol1.tvk");
    expect(result.current.session.saving).toBe(false);
    expect((files.get("/home/u/vol1.tvk")!.project as ProjectDocument).pages[0].name).not.toBe("edited");
  });
});

describe("opening", () => {
  it("opens the requested path once, on its first page, and hands the path back", async () => {
    const files = new Map([["C:\\books\\vol1.tvk", storedProject()]]);
    const { calls } = fakeHost(files);
    const { result, handled } = renderEditor({ requestedPath: "C:\\books\\vol1.tvk" });

    await waitFor(() => expect(handled).toEqual(["handled"]));
    expect(calls.filter((call) => call.name === "open_project_file")).toHaveLength(1);
    expect(result.current.editor.project.pages.map((page) => page.id)).toEqual(["page-1", "page-2", "page-3"]);
    expect(result.current.editor.page.id).toBe("page-1");
    expect(result.current.editor.status).toBe("editor.status.projectOpened");
    expect(await result.current.editor.assets.pages.get("page-2")?.background?.bytes()).toEqual(
      new Uint8Array([9, 8, 7]),
    );
    // The recent list is missing here; opening does not care.
    expect(result.current.session.error).toBeNull();
    // The flag is cleared in the render after the open has ended.
    await waitFor(() => expect(result.current.session.opening).toBe(false));
    expect(document.title).toBe("vol1.tvk — Brindlework");
  });

  it("keeps the untitled project and shows the host's text when the file cannot be read", async () => {
    fakeHost(new Map());
    const { result, handled } = renderEditor({ requestedPath: "/gone.tvk" });
    const untitled = result.current.editor.project;

    await waitFor(() => expect(handled).toEqual(["handled"]));
    expect(result.current.session.error).toBe("io error: /gone.tvk: No such file or directory");
    expect(result.current.editor.project).toBe(untitled);
    expect(result.current.editor.currentPath).toBeNull();
    expect(result.current.session.opening).toBe(false);
    expect(document.title).toBe("Brindlework");
  });

  it("keeps the project that was open, its history and path, when the check finds a damaged entry", async () => {
    const files = new Map([
      ["/a.tvk", storedProject()],
      ["/b.tvk", storedProject()],
    ]);
    const damaged = "I/O error: invalid entry data (crc-32 mismatch): pages/page-2/background.png";
    fakeHost(files, { openPaths: ["/b.tvk"], damaged });
    const { result } = renderEditor();
    act(() => result.current.editor.renamePage("page-1", "kept"));
    const before = { project: result.current.editor.project, assets: result.current.editor.assets };

    await act(() => result.current.session.run(result.current.session.openProject));
    expect(result.current.session.error).toBe(damaged);
    expect(result.current.editor.project).toBe(before.project);
    expect(result.current.editor.assets).toBe(before.assets);
    expect(result.current.editor.currentPath).toBeNull();
    expect(result.current.editor.canUndo).toBe(true);
  });

  it("opens through the dialog, and a cancelled dialog opens nothing", async () => {
    const files = new Map([["/a.tvk", storedProject()]]);
    const { dialogs, calls } = fakeHost(files, { openPaths: [null, "/a.tvk"] });
    const { result } = renderEditor();

    await act(() => result.current.session.run(result.current.session.openProject));
    expect(calls.some((call) => call.name === "open_project_file")).toBe(false);
    await act(() => result.current.session.run(result.current.session.openProject));
    expect(dialogs[1]).toEqual({
      name: "plugin:dialog|open",
      args: {
        options: { multiple: false, directory: false, filters: [{ name: "Tavrinok Project", extensions: ["tvk"] }] },
      },
    });
    expect(result.current.editor.currentPath).toBe("/a.tvk");
    expect(result.current.editor.canUndo).toBe(false);
  });
});

describe("a new project", () => {
  it("asks first: Cancel keeps everything, OK starts over on the default paper", async () => {
    const files = new Map([["/home/u/vol1.tvk", storedProject()]]);
    const { dialogs } = fakeHost(files, { confirmAnswers: ["Cancel", "Ok"] });
    const { result } = renderEditor({ requestedPath: "/home/u/vol1.tvk" });
    await waitFor(() => expect(result.current.editor.currentPath).toBe("/home/u/vol1.tvk"));
    act(() => result.current.editor.renamePage("page-1", "edited"));
    const edited = result.current.editor.project;

    await act(() => result.current.session.newProject());
    expect(dialogs[0]).toEqual({
      name: "plugin:dialog|message",
      args: { message: i18n.t("editor.header.newProjectConfirm"), kind: "warning", buttons: "OkCancel" },
    });
    expect(result.current.editor.project).toBe(edited);

    await act(() => result.current.session.newProject());
    const { project, currentPath, canUndo, status } = result.current.editor;
    expect(project.pages.map((page) => page.id)).toEqual(["page-1"]);
    expect(project.editor.standardPaper).toBe("A4");
    expect(project.pages[0].canvas).toEqual(createPage("x", "A4").canvas);
    expect([currentPath, canUndo, status]).toEqual([null, false, "editor.status.newProject"]);
    expect(document.title).toBe("Brindlework");
    // The opened pictures went with the old project.
    expect(urls!.live().size).toBe(0);
  });
});

describe("the action runner", () => {
  it.each([
    ["invalid archive: too many archive entries", "editor.errors.tooManyEntries"],
    ["invalid archive: archive content is too large", "editor.errors.archiveTooLarge"],
    ["entry is too large: uploads/big.png", "editor.errors.entryTooLarge"],
  ])("translates the limit in %j", (text, key) => {
    expect(actionErrorMessage(text, i18n.t)).toBe(i18n.t(key));
  });

  it("shows other failures as they are: a thrown string, an error's message, a newer file", async () => {
    fakeHost(new Map());
    const { result } = renderEditor();
    for (const [failure, shown] of [
      ["unsupported format: version must be 2 or 3", "unsupported format: version must be 2 or 3"],
      [new Error("missing display name for required pack: x"), "missing display name for required pack: x"],
      [new ProjectFileTooNewError(4), i18n.t("editor.errors.fileTooNew", { fileVersion: 4, supportedVersion: 3 })],
    ] as const) {
      await act(() =>
        result.current.session.run(() => {
          throw failure;
        }),
      );
      expect(result.current.session.error).toBe(shown);
    }
    // The next action starts with the alert cleared.
    await act(() => result.current.session.run(() => undefined));
    expect(result.current.session.error).toBeNull();
  });

  it("reads the font list at start, without duplicates", async () => {
    fakeHost(new Map());
    const { result } = renderEditor();
    await waitFor(() => expect(result.current.session.fonts).toHaveLength(2));
    expect(new Set(result.current.session.fonts)).toEqual(new Set(["IPAGothic", "Noto Sans"]));
  });
});
