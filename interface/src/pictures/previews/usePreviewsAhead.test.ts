import { describe, expect, it } from "vitest";
import { createPage } from "../../document/project";
import { EMPTY_PAGE_ASSETS, type AssetFile, type PageAssets } from "../../document/projectAssets";
import type { Page } from "../../document/schema";
import { requestPagePreviews } from "./usePreviewsAhead";

const held = (id: number) => ({ previewUrl: `brindlework://localhost/pictures/${id}` }) as AssetFile;

function asked(page: Page, assets: PageAssets, zoom: number) {
  const requests: { url: string; coveredPx: number; originalPx?: number }[] = [];
  requestPagePreviews(
    { request: (url, coveredPx, originalPx) => void requests.push({ url, coveredPx, originalPx }) },
    page,
    assets,
    zoom,
    "ahead",
  );
  return requests;
}

describe("the pictures a page is made ready with", () => {
  const templated = createPage("page-1");
  const { template: _template, ...withoutTemplate } = templated;
  const [panel] = templated.template!.panels;
  const withPanelPicture: Page = {
    ...templated,
    template: {
      ...templated.template!,
      panels: [{ ...panel, imageFile: "pages/page-1/images/a.png", imageWidth: 6000, imageHeight: 8000, scale: 0.2 }],
    },
  };
  const background = { ...EMPTY_PAGE_ASSETS, background: held(1) };
  const canvasPx = Math.ceil(Math.max(templated.canvas.width, templated.canvas.height) * 0.5);

  it.each([
    [
      "a page without template: its illustration, at the page's size",
      withoutTemplate,
      background,
      [held(1).previewUrl],
      canvasPx,
    ],
    [
      "a page with a template: its panel's picture, not the illustration it does not show",
      withPanelPicture,
      { ...background, images: new Map([[panel.id, held(2)]]) },
      [held(2).previewUrl],
      8000 * 0.2 * 0.5,
    ],
    ["a page without pictures: nothing", withoutTemplate, EMPTY_PAGE_ASSETS, [], undefined],
  ] as const)("%s", (_name, page, assets, urls, coveredPx) => {
    const requests = asked(page as Page, assets, 0.5);
    expect(requests.map(({ url }) => url)).toEqual(urls);
    if (coveredPx !== undefined) expect(requests[0].coveredPx).toBe(coveredPx);
  });
});
