import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  backgroundEntryPath,
  createPage,
  createProject,
  layerImageEntryPath,
  mosaicMaskEntryPath,
  mosaicNoriEntryPath,
  panelImageEntryPath,
  uploadEntryPath,
  type ImageLayer,
  type ProjectDocument,
} from "../document";
import { stubPreviewUrls, type PreviewUrlLedger } from "../editor/store/previewUrlStub";
import {
  createAssetFile,
  emptyProjectAssets,
  pageAssetFiles,
  pageAssetsOf,
  withPageAssets,
  withPageImage,
  withUploadAsset,
  type AssetFile,
  type ProjectAssets,
} from "../document/projectAssets";
import { assetsFromEntries, entriesFromAssets, type SavedEntry } from "./archiveLayout";

const readEntries = (entries: SavedEntry[]) =>
  Promise.all(entries.map(async (entry) => ({ path: entry.path, bytes: await entry.file.bytes() })));

let urls: PreviewUrlLedger;
beforeEach(() => {
  urls = stubPreviewUrls();
});
afterEach(() => urls.restore());

let nextByte = 1;
const png = () => new Uint8Array([0x89, 0x50, nextByte++]);

function imageLayer(id: string, imageFile: string): ImageLayer {
  return { id, type: "image", name: id, x: 0, y: 0, scale: 1, rotation: 0, imageFile, width: 10, height: 10 };
}

/** Two pages and a gallery picture; the document names every picture the assets hold. */
function illustratedProject(): { project: ProjectDocument; assets: ProjectAssets } {
  const project = createProject();
  const first = project.pages[0];
  first.backgroundFile = backgroundEntryPath(first.id);
  first.mosaic = {
    maskFile: mosaicMaskEntryPath(first.id),
    noriFile: mosaicNoriEntryPath(first.id),
    type: "block",
    blockSize: 12,
    blurStrength: 25,
  };
  first.layers = [
    imageLayer("l2", layerImageEntryPath(first.id, "l2")),
    imageLayer("l1", layerImageEntryPath(first.id, "l1")),
  ];
  first.template!.panels[0].imageFile = panelImageEntryPath(first.id, "panel-1");
  const second = createPage("page-2");
  second.layers = [imageLayer("l3", layerImageEntryPath(second.id, "l3"))];
  project.pages.push(second);
  project.uploads = [{ id: "u1", name: "cat.png", file: uploadEntryPath("u1"), width: 5, height: 5 }];

  let assets = emptyProjectAssets();
  // Images in the order they were added, not the document's layer order.
  let page = pageAssetsOf(assets, first.id);
  page = withPageImage(page, "l1", createAssetFile(layerImageEntryPath(first.id, "l1"), png()));
  page = withPageImage(page, "l2", createAssetFile(layerImageEntryPath(first.id, "l2"), png()));
  page = withPageImage(page, "panel-1", createAssetFile(panelImageEntryPath(first.id, "panel-1"), png()));
  page = {
    ...page,
    background: createAssetFile(backgroundEntryPath(first.id), png()),
    mosaicMask: createAssetFile(mosaicMaskEntryPath(first.id), png()),
    mosaicNori: createAssetFile(mosaicNoriEntryPath(first.id), png()),
  };
  assets = withPageAssets(assets, first.id, page);
  assets = withPageAssets(
    assets,
    second.id,
    withPageImage(pageAssetsOf(assets, second.id), "l3", createAssetFile(layerImageEntryPath(second.id, "l3"), png())),
  );
  assets = withUploadAsset(assets, "u1", createAssetFile(uploadEntryPath("u1"), png()));
  return { project, assets };
}

describe("entriesFromAssets", () => {
  it("lists a page's background, mask and bars, then its images as added, then the gallery", async () => {
    const { assets } = illustratedProject();
    expect((await entriesFromAssets(assets)).map((entry) => entry.path)).toEqual([
      "pages/page-1/background.png",
      "pages/page-1/mosaic-mask.png",
      "pages/page-1/mosaic-nori.png",
      "pages/page-1/images/l1.png",
      "pages/page-1/images/l2.png",
      "pages/page-1/panels/panel-1.png",
      "pages/page-2/images/l3.png",
      "uploads/u1.png",
    ]);
  });

  it("lists nothing for a project without pictures", async () => {
    expect(await entriesFromAssets(emptyProjectAssets())).toEqual([]);
  });

  it("writes one picture used twice only once", async () => {
    const bytes = png();
    let assets = withUploadAsset(emptyProjectAssets(), "u1", createAssetFile("uploads/u1.png", bytes));
    assets = withPageAssets(
      assets,
      "page-1",
      withPageImage(pageAssetsOf(assets, "page-1"), "l1", createAssetFile("uploads/u1.png", bytes.slice())),
    );
    expect(await readEntries(await entriesFromAssets(assets))).toEqual([{ path: "uploads/u1.png", bytes }]);
  });

  it("refuses two different pictures under one name instead of dropping one", async () => {
    let assets = withUploadAsset(emptyProjectAssets(), "u1", createAssetFile("uploads/u1.png", png()));
    assets = withPageAssets(
      assets,
      "page-1",
      withPageImage(pageAssetsOf(assets, "page-1"), "l1", createAssetFile("uploads/u1.png", png())),
    );
    await expect(entriesFromAssets(assets)).rejects.toThrow("uploads/u1.png");
  });
});

describe("assetsFromEntries", () => {
  it("round-trips every picture of the document to its slot", async () => {
    const { project, assets } = illustratedProject();
    const entries = await readEntries(await entriesFromAssets(assets));
    const before = urls.created.length;
    const back = assetsFromEntries(project, entries);

    const slot = async (file: AssetFile | null) => file && [file.path, [...(await file.bytes())]];
    const slots = async (value: ProjectAssets) => ({
      pages: await Promise.all(
        [...value.pages].map(async ([id, page]) => ({
          id,
          background: await slot(page.background),
          mosaicMask: await slot(page.mosaicMask),
          mosaicNori: await slot(page.mosaicNori),
          images: Object.fromEntries(
            await Promise.all([...page.images].map(async ([key, file]) => [key, await slot(file)])),
          ),
        })),
      ),
      uploads: Object.fromEntries(
        await Promise.all([...value.uploads].map(async ([key, file]) => [key, await slot(file)])),
      ),
    });
    expect(await slots(back)).toEqual(await slots(assets));
    // Fresh preview URLs, one per picture, none shared with the saved assets.
    const files = [...[...back.pages.values()].flatMap(pageAssetFiles), ...back.uploads.values()];
    expect(files.map((file) => file.previewUrl).sort()).toEqual(urls.created.slice(before).sort());
    expect(files).toHaveLength(entries.length);
    // Saving what was opened writes the same archive.
    expect((await entriesFromAssets(back)).map((entry) => entry.path).sort()).toEqual(
      entries.map((entry) => entry.path).sort(),
    );
  });

  it("drops entries nothing names and keeps references that have no entry", () => {
    const { project } = illustratedProject();
    const before = urls.created.length;
    const back = assetsFromEntries(project, [
      { path: "pages/page-1/images/l1.png", bytes: png() },
      { path: "pages/page-1/unknown.png", bytes: png() },
      { path: "stray.txt", bytes: png() },
    ]);
    expect([...back.pages.keys()]).toEqual(["page-1"]);
    const page = back.pages.get("page-1")!;
    expect([...page.images.keys()]).toEqual(["l1"]);
    expect(page.background).toBeNull();
    expect(back.uploads.size).toBe(0);
    expect(urls.created.length - before).toBe(1);
    expect(project.pages[0].backgroundFile).toBe("pages/page-1/background.png");
  });

  it("gives each reference to one entry its own copy, and the project saves again", async () => {
    const project = createProject();
    project.uploads = [{ id: "u1", name: "cat.png", file: "uploads/u1.png", width: 5, height: 5 }];
    project.pages[0].layers = [imageLayer("l1", "uploads/u1.png")];
    const bytes = png();
    const back = assetsFromEntries(project, [{ path: "uploads/u1.png", bytes }]);
    const layerFile = back.pages.get("page-1")!.images.get("l1")!;
    const uploadFile = back.uploads.get("u1")!;
    expect([...(await layerFile.bytes())]).toEqual([...bytes]);
    expect(layerFile).not.toBe(uploadFile);
    expect(await layerFile.bytes()).not.toBe(await uploadFile.bytes());
    expect(layerFile.previewUrl).not.toBe(uploadFile.previewUrl);
    expect((await entriesFromAssets(back)).map((entry) => entry.path)).toEqual(["uploads/u1.png"]);
  });
});
