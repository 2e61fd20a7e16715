import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createProject } from "../document";
import { stubPreviewUrls, type PreviewUrlLedger } from "../editor/store/previewUrlStub";
import { createAssetFile, hostAssetFile, setPictureHost } from "../document/projectAssets";
import { stubHost, type HostStub } from "./hostStub";
import { hostPictures } from "./pictureTransfer";
import { writeProjectArchive } from "./writeProjectArchive";

let host: HostStub | undefined;
let urls: PreviewUrlLedger;
beforeEach(() => {
  urls = stubPreviewUrls();
  setPictureHost(hostPictures);
});
afterEach(() => {
  host?.remove();
  setPictureHost(null);
  urls.restore();
});

// Reads a frame back by its byte layout.
function readFrame(body: Uint8Array) {
  const headerLength = new DataView(body.buffer, body.byteOffset).getUint32(4, true);
  const header = JSON.parse(new TextDecoder().decode(body.subarray(8, 8 + headerLength)));
  return { tag: new TextDecoder().decode(body.subarray(0, 4)), header, payload: [...body.subarray(8 + headerLength)] };
}

/** A host that hands out pictures from 100 on; `save_project` fails with `saveFailure` when given. */
function pictureHost(saveFailure?: string) {
  let next = 100;
  return stubHost((name) => {
    if (name === "hold_project_picture") {
      next += 1;
      return { picture: next, url: `brindlework://localhost/pictures/${next}-f` };
    }
    if (name === "save_project_file" && saveFailure) throw saveFailure;
    return null;
  });
}

const opened = (path: string, picture: number) =>
  hostAssetFile(path, { picture, url: `brindlework://localhost/pictures/${picture}-e` });

describe("writeProjectArchive", () => {
  it("hands each new picture over once, then saves the clean document naming every entry's picture", async () => {
    host = pictureHost();
    const made = createAssetFile("pages/page-1/images/a.png", new Uint8Array([4, 5]));
    const entries = [
      { path: "pages/page-1/background.png", file: opened("pages/page-1/background.png", 3) },
      { path: "pages/page-1/images/a.png", file: made },
    ];
    const project = { ...createProject(), comment: "dropped by the schema" };
    await writeProjectArchive("/home/u/vol1.tvk", { project, entries });

    expect(host.calls.map((call) => call.name)).toEqual(["hold_project_picture", "save_project_file"]);
    expect(readFrame(host.calls[0].args as Uint8Array)).toEqual({
      tag: "TVK1",
      header: { entries: [{ path: "pages/page-1/images/a.png", length: 2 }] },
      payload: [4, 5],
    });
    const save = host.calls[1].args as { path: string; project: Record<string, unknown>; entries: unknown };
    expect(save.path).toBe("/home/u/vol1.tvk");
    expect(save.project).not.toHaveProperty("comment");
    expect(save.project).toMatchObject({ format: "tavrinok-studio", version: 3 });
    expect(save.entries).toEqual([
      { path: "pages/page-1/background.png", picture: 3 },
      { path: "pages/page-1/images/a.png", picture: 101 },
    ]);

    // A second save names the same picture without sending it again.
    await writeProjectArchive("/home/u/vol1.tvk", { project, entries });
    expect(host.calls.map((call) => call.name)).toEqual([
      "hold_project_picture",
      "save_project_file",
      "save_project_file",
    ]);
  });

  it("makes no host call for a document that fails the schema", async () => {
    host = pictureHost();
    const project = createProject();
    project.editor.activePageId = "nowhere";
    const entries = [{ path: "a.png", file: createAssetFile("a.png", new Uint8Array([1])) }];
    await expect(writeProjectArchive("/a.tvk", { project, entries })).rejects.toThrow(
      "activePageId does not name a page: nowhere",
    );
    expect(host.calls).toEqual([]);
  });

  it("reports the host's failure as it is", async () => {
    host = pictureHost("invalid input: the project file was changed by another program since it was opened: /a.tvk");
    await expect(writeProjectArchive("/a.tvk", { project: createProject(), entries: [] })).rejects.toBe(
      "invalid input: the project file was changed by another program since it was opened: /a.tvk",
    );
  });
});
