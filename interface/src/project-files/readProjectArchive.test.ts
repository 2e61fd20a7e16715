import { afterEach, describe, expect, it } from "vitest";
import { createProject, type ProjectDocument } from "../document";
import projectV2 from "./fixtures/project-v2.json";
import { stubHost, type HostStub } from "./hostStub";
import { readProjectArchive } from "./readProjectArchive";

let host: HostStub | undefined;
afterEach(() => host?.remove());

/** A host holding one archive: the document and the named entries, picture n for the n-th. */
function hostWithArchive(project: unknown, names: string[], checkFailure?: string) {
  host = stubHost((name) => {
    if (name === "open_project_file") {
      return {
        project,
        entries: names.map((path, index) => ({
          path,
          length: path.length,
          picture: index + 1,
          url: `brindlework://localhost/pictures/${index + 1}-a`,
        })),
        archive: 7,
      };
    }
    if (name === "check_project_archive") {
      if (checkFailure) throw checkFailure;
      return null;
    }
    if (name === "release_pictures") return null;
    throw `unexpected ${name}`;
  });
  return host;
}

function projectWithPicture(): ProjectDocument {
  const project = createProject();
  project.pages[0].backgroundFile = "pages/page-1/background.png";
  return project;
}

describe("readProjectArchive", () => {
  it("opens the archive in one call; every entry names its picture and its URL, no bytes travel", async () => {
    const names = ["pages/page-1/background.png", "pages/page-1/images/x.png", "uploads/extra.png"];
    const stub = hostWithArchive(projectWithPicture(), names);
    const { project, entries, checked } = await readProjectArchive("/home/u/vol1.tvk");

    expect(stub.calls).toEqual([{ name: "open_project_file", args: { path: "/home/u/vol1.tvk" } }]);
    // A version 3 document keeps every entry as read; building the assets drops the unused ones.
    expect(entries.map((entry) => [entry.path, entry.picture])).toEqual(names.map((name, index) => [name, index + 1]));
    expect(entries[0].url).toBe("brindlework://localhost/pictures/1-a");
    expect(project.pages[0].backgroundFile).toBe("pages/page-1/background.png");
    await checked();
    expect(stub.calls[1]).toEqual({ name: "check_project_archive", args: { archive: 7 } });
  });

  it("answers the host's check failure from `checked`", async () => {
    hostWithArchive(
      projectWithPicture(),
      ["pages/page-1/background.png"],
      "I/O error: invalid entry data (crc-32 mismatch): pages/page-1/background.png",
    );
    const archive = await readProjectArchive("/x.tvk");
    await expect(archive.checked()).rejects.toBe(
      "I/O error: invalid entry data (crc-32 mismatch): pages/page-1/background.png",
    );
  });

  it("migrates a version 2 document and keeps only its renamed pictures", async () => {
    hostWithArchive(projectV2, ["background.png", "images/layer-photo.png", "notes.png", "panels/panel-1.png"]);
    const { project, entries } = await readProjectArchive("/old.tvk");
    expect(project.version).toBe(3);
    expect(entries.map((entry) => [entry.path, entry.picture])).toEqual([
      ["pages/page-1/background.png", 1],
      ["pages/page-1/images/layer-photo.png", 2],
      ["pages/page-1/panels/panel-1.png", 4],
    ]);
  });

  it("names a version 2 picture used twice under each new name, both showing the one picture", async () => {
    const doc = structuredClone(projectV2);
    doc.layers[0].imageFile = "background.png";
    hostWithArchive(doc, ["background.png"]);
    const { entries } = await readProjectArchive("/old.tvk");
    expect(entries.map((entry) => [entry.path, entry.picture]).sort()).toEqual([
      ["pages/page-1/background.png", 1],
      ["pages/page-1/images/layer-photo.png", 1],
    ]);
  });

  it("a document that fails its schema fails the open and lets go of every picture", async () => {
    const project = createProject();
    project.editor.activePageId = "missing";
    const stub = hostWithArchive(project, ["a.png", "b.png"]);
    await expect(readProjectArchive("/bad.tvk")).rejects.toThrow("activePageId does not name a page: missing");
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(stub.calls.find((call) => call.name === "release_pictures")?.args).toEqual({ pictures: [1, 2] });
  });

  it("rejects with the host's error when the open fails", async () => {
    host = stubHost(() => {
      throw "unsupported format: version must be 2 or 3";
    });
    await expect(readProjectArchive("/x.tvk")).rejects.toBe("unsupported format: version must be 2 or 3");
    expect(host.calls).toHaveLength(1);
  });
});
