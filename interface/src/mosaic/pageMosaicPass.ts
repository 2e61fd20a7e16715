// A page's mosaic as the page renderer draws it over the finished page: the page's mask filters the
// whole output with the page's settings, then its bar bitmap is drawn in solid black.

import type { Page } from "../document/schema";
import type { PageAssets } from "../document/projectAssets";
import type { PagePass } from "../rendering";
import { applyMaskedMosaic, drawNoriBars, mosaicSettingsOf, type MosaicFilterSettings } from "./mosaicFilters";

interface MosaicSources {
  maskSrc: string | null;
  noriSrc: string | null;
  settings: MosaicFilterSettings;
}

/** The page's mosaic input; absent when it has neither a mask nor a bar bitmap. */
function pageMosaicSources(page: Page, assets: PageAssets): MosaicSources | undefined {
  const maskSrc = page.mosaic?.maskFile && assets.mosaicMask ? assets.mosaicMask.previewUrl : null;
  const noriSrc = page.mosaic?.noriFile && assets.mosaicNori ? assets.mosaicNori.previewUrl : null;
  if (!maskSrc && !noriSrc) return undefined;
  return { maskSrc, noriSrc, settings: mosaicSettingsOf(page) };
}

function mosaicPass({ maskSrc, noriSrc, settings }: MosaicSources): PagePass {
  return {
    pictures: [maskSrc, noriSrc].filter((src): src is string => !!src),
    async draw(context, { pixelScale, decode }) {
      if (maskSrc) {
        const mask = await decode(maskSrc);
        // Blocks keep their size on the page whatever the output's scale.
        applyMaskedMosaic(context, mask, {
          ...settings,
          blockSize: Math.max(1, Math.round(settings.blockSize * pixelScale)),
        });
      }
      if (noriSrc) {
        const bars = await decode(noriSrc);
        context.save();
        context.setTransform(1, 0, 0, 1, 0, 0);
        drawNoriBars(context, bars, context.canvas.width, context.canvas.height);
        context.restore();
      }
    },
  };
}

/** The pass that draws the page's mosaic; absent when the page has none. */
export function pageMosaicPass(page: Page, assets: PageAssets): PagePass | undefined {
  const sources = pageMosaicSources(page, assets);
  return sources && mosaicPass(sources);
}
