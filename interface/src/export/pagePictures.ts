// The pictures of an export run, loaded and decoded ahead of the page that draws them. Drawing a
// page would otherwise wait, picture after picture, for the host to serve each one and then decode
// it on the script thread at its first draw; here the next pages' pictures are asked for while the
// current page draws, and decoded by the web view's decoder threads (`decode()`). The project's
// pictures are let go once their page is drawn; recoloured artwork is kept for the whole run, as
// the run's source resolvers keep its pictures.

import type { Layer } from "../document/schema";
import { isPackAssetLayer } from "../lettering";
import { isBubbleLayer } from "../document/bubbleOpacity";
import { loadImage } from "../shared/loadImage";
import { pageSurface, type LoadPicture, type PageRenderRequest } from "../rendering";

export interface PagePictures {
  /** The decoded picture, shared with the loads started ahead; fails as a draw of it would. */
  load: LoadPicture;
  /** Starts loading the pictures of the page at `index`; once per page. */
  prefetch(index: number, request: PageRenderRequest): void;
  /** Lets go the pictures that only the page at `index` asked for. */
  release(index: number): void;
  /** Lets go everything. */
  clear(): void;
}

/** The picture with its pixels decoded off the script thread where the web view can. */
async function decodedPicture(src: string, load: LoadPicture): Promise<HTMLImageElement> {
  const image = await load(src);
  // A picture that decodes only at its draw still draws: the draw reports what fails.
  await image.decode?.().catch(() => {});
  return image;
}

interface Entry {
  image: Promise<HTMLImageElement>;
  pages: Set<number>;
  keep: boolean;
}

/** The sources a page draws: project pictures, and artwork kept for the run. */
export async function pagePictureSources(
  request: PageRenderRequest,
): Promise<{ pictures: string[]; artwork: string[] }> {
  const { page, assets } = request;
  const surface = pageSurface(page, assets);
  const pictures: (string | null | undefined)[] = [surface.backgroundSrc];
  for (const panel of page.template?.panels ?? []) {
    if (panel.imageFile !== undefined && panel.imageWidth && panel.imageHeight)
      pictures.push(surface.resolvePanelImageSrc?.(panel.id));
  }
  pictures.push(...(request.mosaic?.pictures ?? []));

  const artwork: (string | null | undefined)[] = [];
  const layerSources = async (layer: Layer) => {
    if (layer.hidden || layer.type !== "image") return;
    const src = await request.resolveImageSrc(layer);
    if (!src) return;
    (isPackAssetLayer(layer) ? artwork : pictures).push(src);
    const translucentBubble = isBubbleLayer(layer, request.assetCategories) && (layer.opacity ?? 1) < 1;
    const parts = request.resolveBubblePartSrc;
    if (translucentBubble && layer.bubbleTail && parts) {
      artwork.push(...(await Promise.all([parts(layer, "fill"), parts(layer, "outline"), parts(layer, "mask")])));
    }
  };
  await Promise.all(page.layers.map(layerSources));
  const present = (list: (string | null | undefined)[]) => [...new Set(list.filter((src): src is string => !!src))];
  return { pictures: present(pictures), artwork: present(artwork) };
}

export function pagePictures(load: LoadPicture = loadImage): PagePictures {
  const entries = new Map<string, Entry>();
  const asked = new Set<number>();

  const take = (src: string, page: number | null, keep: boolean): Entry => {
    let entry = entries.get(src);
    if (!entry) {
      const image = decodedPicture(src, load);
      // A picture loaded ahead that fails is reported by the page that draws it, not here.
      image.catch(() => {});
      entry = { image, pages: new Set(), keep };
      entries.set(src, entry);
    }
    if (page !== null) entry.pages.add(page);
    entry.keep ||= keep;
    return entry;
  };

  return {
    load: (src) => take(src, null, false).image,
    prefetch(index, request) {
      if (asked.has(index)) return;
      asked.add(index);
      void pagePictureSources(request).then(
        ({ pictures, artwork }) => {
          // The page may have been drawn, or the run ended, while its sources were resolved.
          if (!asked.has(index)) return;
          for (const src of pictures) take(src, index, false);
          for (const src of artwork) take(src, index, true);
        },
        () => {},
      );
    },
    release(index) {
      asked.delete(index);
      for (const [src, entry] of entries) {
        entry.pages.delete(index);
        if (!entry.keep && entry.pages.size === 0) entries.delete(src);
      }
    },
    clear() {
      asked.clear();
      entries.clear();
    },
  };
}
