// The project's images in memory, beside the document that names them by entry path. Values are
// immutable: every change makes a new map and shares what did not change, so history snapshots
// are plain references.

export interface AssetFile {
  /** The archive entry path; equal to the path the document holds for the image. */
  readonly path: string;
  /**
   * The picture itself, held once: WebKit keeps a Blob's data in its network process, so the web
   * process does not hold the bytes a second time. The preview URL and the bytes come from it.
   */
  readonly blob: Blob;
  /** The file's bytes, read back from the blob: a fresh array on every call, for saving and exporting. */
  bytes(): Promise<Uint8Array>;
  /** An object URL of the blob, so views show the image without any file access. */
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

/** The bytes of a blob, in an array of their own. */
export async function readBlobBytes(blob: Blob): Promise<Uint8Array> {
  return new Uint8Array(await blob.arrayBuffer());
}

/** A blob of the picture at `path`, typed by its ending; the bytes are copied into it and may be dropped. */
export function assetBlob(path: string, content: Uint8Array | Blob): Blob {
  const type = previewMimeType(path);
  if (content instanceof Blob && content.type === type) return content;
  // A blob made of another blob refers to the same data; nothing is copied.
  return new Blob([content as Uint8Array<ArrayBuffer> | Blob], { type });
}

export function createAssetFile(path: string, content: Uint8Array | Blob): AssetFile {
  const blob = assetBlob(path, content);
  return Object.freeze({ path, blob, bytes: () => readBlobBytes(blob), previewUrl: URL.createObjectURL(blob) });
}

/**
 * A new file at `path` with a blob and a preview URL of its own. A blob never changes, so the copy
 * refers to the source's data instead of copying it; its bytes are read into arrays of their own.
 */
export function copyAssetFile(file: AssetFile, path: string): AssetFile {
  return createAssetFile(path, new Blob([file.blob], { type: previewMimeType(path) }));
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
