import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { stubPreviewUrls, type PreviewUrlLedger } from "../editor/store/previewUrlStub";
import { createAssetFile } from "../document/projectAssets";
import { convertIllustration } from "./backgroundScaling";

// Here there is no worker, so the script thread scales. The web view's decoding and drawing are
// stood in for: a converted picture takes the size its file name gives ("6000x8000.png").
vi.mock("./pngConversion", async (original) => ({
  ...(await original<typeof import("./pngConversion")>()),
  convertToPng: async (file: File, path: string) => {
    const [width, height] = file.name.split(".")[0].split("x").map(Number);
    return { file: createAssetFile(path, file), width, height };
  },
}));
vi.mock("../shared/loadImage", () => ({ loadImage: async (url: string) => ({ src: url }) }));

const drawn: Array<{ width: number; height: number; args: unknown[] }> = [];
let urls: PreviewUrlLedger;
beforeEach(() => {
  urls = stubPreviewUrls();
  drawn.length = 0;
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function (this: HTMLCanvasElement) {
    return { drawImage: (...args: unknown[]) => drawn.push({ width: this.width, height: this.height, args }) } as never;
  });
  vi.spyOn(HTMLCanvasElement.prototype, "toBlob").mockImplementation((done) =>
    done(new Blob(["png"], { type: "image/png" })),
  );
});
afterEach(() => {
  urls.restore();
  vi.restoreAllMocks();
});

const file = (name: string) => new File([new Uint8Array([137, 80])], name, { type: "image/png" });

describe("an illustration without the worker", () => {
  it("keeps a picture that fits, and scales a larger one down on the script thread, dropping the full-size copy", async () => {
    const fits = await convertIllustration(file("600x400.png"), "pages/p/background.png");
    expect(fits).toMatchObject({ width: 600, height: 400, scaled: false });
    expect(drawn).toEqual([]);

    const large = await convertIllustration(file("6000x8000.png"), "pages/p/background.png");
    expect(large).toMatchObject({ width: 3072, height: 4096, scaled: true });
    expect(large.file.path).toBe("pages/p/background.png");
    expect(drawn).toEqual([{ width: 3072, height: 4096, args: [{ src: urls.revoked[0] }, 0, 0, 3072, 4096] }]);
    // Only the scaled copy stays alive.
    expect(urls.live()).toEqual(new Set([fits.file.previewUrl, large.file.previewUrl]));
  });
});
