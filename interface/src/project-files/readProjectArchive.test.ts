import { afterEach, describe, expect, it } from "vitest";
import { createProject, type ProjectDocument } from "../document";
import { readBlobBytes } from "../editor/store/projectAssets";
import projectV2 from "./fixtures/project-v2.json";
import { stubHost, type HostStub } from "./hostStub";
import { readProjectArchive } from "./readProjectArchive";

let host: HostStub | undefined;
afterEach(() => host?.remove());

/** A host holding one archive: the document and the named entries, each entry's bytes its name's UTF-8. */
function hostWithArchive(project: unknown, names: string[], failEntry?: string) {
  host = stubHost((name, args) => {
    const call = args as { path: string; name?: string };
    if (name === "read_project_file") {
      return { project, entries: names.map((path) => ({ path, length: path.length })) };
    }
    if (name === "read_project_entry") {
      if (call.name === failEntry) throw `zip error: specified file not found in archive`;
      return new TextEncoder().encode(call.name).buffer;
    }
    throw `unexpected ${name}`;
  });
  return host;
}

const text = async (blob: Blob) => new TextDecoder().decode(await readBlobBytes(blob));

function projectWithPicture(): ProjectDocument {
  const project = createProject();
  project.pages[0].backgroundFile = "pages/page-1/background.png";
  return project;
}

describe("readProjectArchive", () => {
  it("reads the listing, then each entry one at a time in listing order", async () => {
    const names = ["pages/page-1/background.png", "pages/page-1/images/x.png", "uploads/extra.png"];
    const stub = hostWithArchive(projectWithPicture(), names);
    const { project, entries } = await readProjectArchive("/home/u/vol1.tvk");

    expect(stub.calls.map((call) => call.args)).toEqual([
      { path: "/home/u/vol1.tvk" },
      ...names.map((name) => ({ path: "/home/u/vol1.tvk", name })),
    ]);
    expect(stub.calls.map((call) => call.name)).toEqual(["read_project_file", ...names.map(() => "read_project_entry")]);
    expect(stub.maxInFlight()).toBe(1);
    // A version 3 document keeps every entry as read; building the assets drops the unused ones.
    expect(await Promise.all(entries.map(async (entry) => [entry.path, await text(entry.blob)]))).toEqual(names.map((name) => [name, name]));
    expect(project.pages[0].backgroundFile).toBe("pages/page-1/background.png");
  });

  it("migrates a version 2 document and keeps only its renamed pictures", async () => {
    hostWithArchive(projectV2, ["background.png", "images/layer-photo.png", "notes.png", "panels/panel-1.png"]);
    const { project, entries } = await readProjectArchive("/old.tvk");
    expect(project.version).toBe(3);
    expect(await Promise.all(entries.map(async (entry) => [entry.path, await text(entry.blob)]))).toEqual([
      ["pages/page-1/background.png", "background.png"],
      ["pages/page-1/images/layer-photo.png", "images/layer-photo.png"],
      ["pages/page-1/panels/panel-1.png", "panels/panel-1.png"],
    ]);
  });

  it("gives a version 2 picture named twice an entry of its own under each new name", async () => {
    const doc = structuredClone(projectV2);
    doc.layers[0].imageFile = "background.png";
    hostWithArchive(doc, ["background.png"]);
    const { entries } = await readProjectArchive("/old.tvk");
    expect(entries.map((entry) => entry.path).sort()).toEqual(["pages/page-1/background.png", "pages/page-1/images/layer-photo.png"]);
    expect(entries[0].blob).not.toBe(entries[1].blob);
    expect(await text(entries[1].blob)).toBe("background.png");
  });

  it("interprets the document only after every entry was read", async () => {
    const project = createProject();
    project.editor.activePageId = "missing";
    const stub = hostWithArchive(project, ["a.png", "b.png"]);
    await expect(readProjectArchive("/bad.tvk")).rejects.toThrow("activePageId does not name a page: missing");
    expect(stub.calls).toHaveLength(3);
  });

  it.each([
    { case: "the listing", fail: "read_project_file", calls: 1 },
    { case: "an entry", fail: "b.png", calls: 3 },
  ])("rejects with the host's error when $case fails, reading nothing further", async ({ fail, calls }) => {
    const stub =
      fail === "read_project_file"
        ? (host = stubHost(() => {
            throw "unsupported format: version must be 2 or 3";
          }))
        : hostWithArchive(createProject(), ["a.png", "b.png", "c.png"], fail);
    const expected = fail === "read_project_file" ? "unsupported format: version must be 2 or 3" : "zip error: specified file not found in archive";
    await expect(readProjectArchive("/x.tvk")).rejects.toBe(expected);
    expect(stub.calls).toHaveLength(calls);
  });
});
