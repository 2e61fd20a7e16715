// The project's images in memory, beside the document that names them by entry path. Values are
// immutable: every change makes a new map and shares what did not change, so history snapshots
// are plain references.

export interface AssetFile {
  /** The archive entry path; equal to the path the document holds for the image. */
  readonly path: string;
  readonly bytes: Uint8Array;
  /** An object URL of the bytes, so views show the image without any file access. */
  readonly previewUrl: string;
}

export interface PageAssets {
  readonly background: AssetFile | null;
  /** Raster layer images by layer id and panel images by panel id. */
  readonly images: ReadonlyMap<string, AssetFile>;
  readonly mosaicMask: AssetFile | null;
  readonly mosaicNori: AssetFile | null;
}

export interface ProjectAssets {
  readonly pages: ReadonlyMap<string, PageAssets>;
  readonly uploads: ReadonlyMap<string, AssetFile>;
}

/** The one value for a page without images; never changed. */
export const EMPTY_PAGE_ASSETS: PageAssets = Object.freeze({
  background: null,
  images: new Map<string, AssetFile>(),
  mosaicMask: null,
  mosaicNori: null,
});

/** Blob type by the exact lower-case ending of the path. */
export function previewMimeType(path: string): string {
  if (path.endsWith(".webp")) return "image/webp";
  if (path.endsWith(".jpg") || path.endsWith(".jpeg")) return "image/jpeg";
  if (path.endsWith(".svg")) return "image/svg+xml";
  return "image/png";
}

// A file's URL is released once, whichever of the history, the gallery or a replace gets there first.
const releasedFiles = new WeakSet<AssetFile>();

export function createAssetFile(path: string, bytes: Uint8Array): AssetFile {
  const blob = new Blob([bytes as Uint8Array<ArrayBuffer>], { type: previewMimeType(path) });
  return Object.freeze({ path, bytes, previewUrl: URL.createObjectURL(blob) });
}

/** A new file at `path` with its own copy of the bytes and its own preview URL. */
export function copyAssetFile(file: AssetFile, path: string): AssetFile {
  return createAssetFile(path, file.bytes.slice());
}

export function releaseAssetFile(file: AssetFile | null | undefined): void {
  if (!file || releasedFiles.has(file)) return;
  releasedFiles.add(file);
  URL.revokeObjectURL(file.previewUrl);
}

export function emptyProjectAssets(): ProjectAssets {
  return { pages: new Map(), uploads: new Map() };
}

export function pageAssetsOf(assets: ProjectAssets, pageId: string): PageAssets {
  return assets.pages.get(pageId) ?? EMPTY_PAGE_ASSETS;
}

export function withPageAssets(assets: ProjectAssets, pageId: string, pageAssets: PageAssets): ProjectAssets {
  if (assets.pages.get(pageId) === pageAssets) return assets;
  const pages = new Map(assets.pages);
  pages.set(pageId, pageAssets);
  return { pages, uploads: assets.uploads };
}

/** Preview URLs are not released here: a history step may still bring the page back. */
export function withoutPageAssets(assets: ProjectAssets, pageId: string): ProjectAssets {
  if (!assets.pages.has(pageId)) return assets;
  const pages = new Map(assets.pages);
  pages.delete(pageId);
  return { pages, uploads: assets.uploads };
}

/** Adds or replaces a gallery picture; a replaced picture's preview URL is released, as no history holds uploads. */
export function withUploadAsset(assets: ProjectAssets, uploadId: string, file: AssetFile): ProjectAssets {
  const previous = assets.uploads.get(uploadId);
  if (previous === file) return assets;
  const uploads = new Map(assets.uploads);
  uploads.set(uploadId, file);
  if (previous && previous.previewUrl !== file.previewUrl) releaseAssetFile(previous);
  return { pages: assets.pages, uploads };
}

export function withoutUploadAsset(assets: ProjectAssets, uploadId: string): ProjectAssets {
  const previous = assets.uploads.get(uploadId);
  if (!previous) return assets;
  const uploads = new Map(assets.uploads);
  uploads.delete(uploadId);
  releaseAssetFile(previous);
  return { pages: assets.pages, uploads };
}

/** Every file of a page: background, mosaic mask, mosaic bars, then the images in insertion order. */
export function pageAssetFiles(pageAssets: PageAssets): AssetFile[] {
  const files: AssetFile[] = [];
  if (pageAssets.background) files.push(pageAssets.background);
  if (pageAssets.mosaicMask) files.push(pageAssets.mosaicMask);
  if (pageAssets.mosaicNori) files.push(pageAssets.mosaicNori);
  for (const file of pageAssets.images.values()) files.push(file);
  return files;
}

export function releasePageAssets(pageAssets: PageAssets): void {
  for (const file of pageAssetFiles(pageAssets)) releaseAssetFile(file);
}

export function releaseProjectAssets(assets: ProjectAssets): void {
  for (const pageAssets of assets.pages.values()) releasePageAssets(pageAssets);
  for (const file of assets.uploads.values()) releaseAssetFile(file);
}

/** The page's images with one layer or panel image set; a page value of its own, never the shared empty one changed. */
export function withPageImage(pageAssets: PageAssets, id: string, file: AssetFile): PageAssets {
  const images = new Map(pageAssets.images);
  images.set(id, file);
  return { ...pageAssets, images };
}

export function withoutPageImages(pageAssets: PageAssets, ids: Iterable<string>): PageAssets {
  let images: Map<string, AssetFile> | null = null;
  for (const id of ids) {
    if (!pageAssets.images.has(id)) continue;
    images ??= new Map(pageAssets.images);
    images.delete(id);
  }
  return images ? { ...pageAssets, images } : pageAssets;
}

// Page-image URLs of an immutable assets value, computed once per value.
const urlCache = new WeakMap<ProjectAssets, Set<string>>();

export function pagePreviewUrls(assets: ProjectAssets): Set<string> {
  let urls = urlCache.get(assets);
  if (!urls) {
    urls = new Set();
    for (const pageAssets of assets.pages.values()) {
      for (const file of pageAssetFiles(pageAssets)) urls.add(file.previewUrl);
    }
    urlCache.set(assets, urls);
  }
  return urls;
}
