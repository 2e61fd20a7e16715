import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { stubPreviewUrls, type PreviewUrlLedger } from "../editor/store/previewUrlStub";
import {
  EMPTY_PAGE_ASSETS,
  copyAssetFile,
  createAssetFile,
  emptyProjectAssets,
  pageAssetsOf,
  previewMimeType,
  releaseAssetFile,
  releaseProjectAssets,
  withPageAssets,
  withPageImage,
  withUploadAsset,
  withoutPageAssets,
  withoutUploadAsset,
} from "./projectAssets";

let urls: PreviewUrlLedger;
beforeEach(() => {
  urls = stubPreviewUrls();
});
afterEach(() => urls.restore());

const bytes = () => new Uint8Array([1, 2, 3]);

describe("asset files", () => {
  it.each([
    ["a.webp", "image/webp"],
    ["a.jpg", "image/jpeg"],
    ["a.jpeg", "image/jpeg"],
    ["a.svg", "image/svg+xml"],
    ["a.png", "image/png"],
    ["a.JPG", "image/png"],
    ["a.gif", "image/png"],
    ["webp", "image/png"],
  ])("types %s as %s", (path, type) => {
    expect(previewMimeType(path)).toBe(type);
    expect(createAssetFile(path, bytes()).previewUrl).toContain(type);
  });

  it("copies bytes and makes a URL of its own", async () => {
    const source = createAssetFile("a.png", bytes());
    const copy = copyAssetFile(source, "b.png");
    const copied = await copy.bytes();
    copied[0] = 9;
    expect((await source.bytes())[0]).toBe(1);
    expect((await copy.bytes())[0]).toBe(1);
    expect(copy.path).toBe("b.png");
    expect(copy.previewUrl).not.toBe(source.previewUrl);
  });

  it("releases a file's URL only once", () => {
    const file = createAssetFile("a.png", bytes());
    releaseAssetFile(file);
    releaseAssetFile(file);
    expect(urls.revoked).toEqual([file.previewUrl]);
  });
});

describe("project assets", () => {
  it("shares the empty page value and unchanged entries", () => {
    const assets = emptyProjectAssets();
    expect(pageAssetsOf(assets, "p")).toBe(EMPTY_PAGE_ASSETS);
    const page = withPageImage(EMPTY_PAGE_ASSETS, "l1", createAssetFile("x.png", bytes()));
    expect(EMPTY_PAGE_ASSETS.images.size).toBe(0);
    const withPage = withPageAssets(assets, "p", page);
    expect(withPage).not.toBe(assets);
    expect(withPage.uploads).toBe(assets.uploads);
    expect(withoutPageAssets(withPage, "missing")).toBe(withPage);
    expect(withoutPageAssets(withPage, "p").pages.has("p")).toBe(false);
    expect(urls.revoked).toEqual([]);
  });

  it("releases gallery URLs when an upload is removed or replaced", () => {
    const first = createAssetFile("uploads/u.png", bytes());
    const second = createAssetFile("uploads/u.png", bytes());
    let assets = withUploadAsset(emptyProjectAssets(), "u", first);
    assets = withUploadAsset(assets, "u", second);
    expect(urls.revoked).toEqual([first.previewUrl]);
    expect(withoutUploadAsset(assets, "missing")).toBe(assets);
    assets = withoutUploadAsset(assets, "u");
    expect(urls.revoked).toEqual([first.previewUrl, second.previewUrl]);
    expect(assets.uploads.size).toBe(0);
  });

  it("releases every URL of a replaced project", () => {
    const page = {
      background: createAssetFile("b.png", bytes()),
      images: new Map([["l", createAssetFile("l.png", bytes())]]),
      mosaicMask: createAssetFile("m.png", bytes()),
      mosaicNori: createAssetFile("n.png", bytes()),
    };
    const assets = withUploadAsset(
      withPageAssets(emptyProjectAssets(), "p", page),
      "u",
      createAssetFile("u.png", bytes()),
    );
    releaseProjectAssets(assets);
    expect(urls.live().size).toBe(0);
  });
});
