// The project's images in memory, beside the document that names them by entry path. Values are
// immutable: every change makes a new map and shares what did not change, so history snapshots
// are plain references.

/**
 * One picture, shared by every file that shows it (a copy refers to the same picture). Pictures of an
 * opened project live in the host, which reads them from the archive; a picture made in the page
 * (import, panel edit, mosaic commit) is kept in a blob for its preview and handed to the host once,
 * so that a save names it instead of sending it again. The host lets go of a picture when the last
 * file showing it is released.
 */
export interface Picture {
  /** The host's picture, once it holds it. */
  host: HeldPicture | null;
  /** The bytes made in the page; null for a picture read from a project. */
  readonly blob: Blob | null;
  /** The files showing the picture that are not released yet. */
  users: number;
  /** The hand-over to the host while it runs. */
  holding: Promise<HeldPicture> | null;
}

/** A picture the host holds: its id and the URL on the app's origin that serves it. */
export interface HeldPicture {
  readonly picture: number;
  readonly url: string;
}

export interface AssetFile {
  /** The archive entry path; equal to the path the document holds for the image. */
  readonly path: string;
  readonly picture: Picture;
  /** Where views show the image from: the host's URL of the picture, or an object URL of its blob. */
  readonly previewUrl: string;
  /** The file's bytes: a fresh array on every call, read from the host when the page does not hold them. */
  bytes(): Promise<Uint8Array>;
  /** The bytes as a blob of the picture's type. */
  blob(): Promise<Blob>;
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

// Where pictures go to the host and come back: set up by the picture transfer module, so that
// this store of records names no host command.
export interface PictureHost {
  hold(path: string, content: Blob | Uint8Array): Promise<HeldPicture>;
  read(picture: number): Promise<Uint8Array>;
  release(picture: number): void;
}

let pictureHost: PictureHost | null = null;
let handsOverAtOnce = false;

/** Installs the host side of pictures; with `atOnce`, a picture made in the page goes to the host when it is made. */
export function setPictureHost(host: PictureHost | null, atOnce = false): void {
  pictureHost = host;
  handsOverAtOnce = atOnce && host !== null;
}

/** The host's picture for `file`, handing it over first when the host does not hold it yet. */
export function heldPicture(file: AssetFile): Promise<HeldPicture> {
  return holdPicture(file.picture, file.path);
}

function holdPicture(picture: Picture, path: string, content?: Uint8Array): Promise<HeldPicture> {
  if (picture.host) return Promise.resolve(picture.host);
  if (!picture.holding) {
    if (!pictureHost || !picture.blob) return Promise.reject(new Error(`the picture of ${path} is not available`));
    const holding = pictureHost.hold(path, content ?? picture.blob).then((held) => {
      picture.host = held;
      // Released while it travelled: the host lets go of it at once.
      if (picture.users === 0) pictureHost?.release(held.picture);
      return held;
    });
    picture.holding = holding;
    // A failed hand-over is tried again by the next caller.
    holding.catch(() => {
      if (picture.holding === holding) picture.holding = null;
    });
  }
  return picture.holding;
}

let copySerial = 0;

// The picture behind each file's preview URL, for what knows a picture by that URL alone.
const pictureByPreviewUrl = new Map<string, Picture>();

/**
 * The host's id of the picture a file shows from `previewUrl`, waiting for its hand-over when one
 * is under way; null for a URL of no file, or a picture the host will not hold.
 */
export async function heldPictureOf(previewUrl: string): Promise<number | null> {
  const picture = pictureByPreviewUrl.get(previewUrl);
  if (!picture) return null;
  if (picture.host) return picture.host.picture;
  return picture.holding ? picture.holding.then((held) => held.picture).catch(() => null) : null;
}

function fileOf(path: string, picture: Picture, previewUrl: string): AssetFile {
  picture.users += 1;
  pictureByPreviewUrl.set(previewUrl, picture);
  const file: AssetFile = Object.freeze({
    path,
    picture,
    previewUrl,
    bytes: async () => {
      if (picture.blob) return readBlobBytes(picture.blob);
      if (!pictureHost || !picture.host) throw new Error(`the picture of ${path} is not available`);
      return pictureHost.read(picture.host.picture);
    },
    blob: async () => picture.blob ?? assetBlob(path, await file.bytes()),
  });
  return file;
}

/** A file showing a new picture made in the page: previewed from its blob, handed to the host once. */
export function createAssetFile(path: string, content: Uint8Array | Blob): AssetFile {
  const blob = assetBlob(path, content);
  const picture: Picture = { host: null, blob, users: 0, holding: null };
  const file = fileOf(path, picture, URL.createObjectURL(blob));
  // The bytes at hand go as they are: reading a blob back is slow.
  if (handsOverAtOnce)
    holdPicture(picture, path, content instanceof Uint8Array ? content : undefined).catch(() => undefined);
  return file;
}

/** A file showing a picture the host holds (an entry of the opened project). */
export function hostAssetFile(path: string, held: HeldPicture): AssetFile {
  return fileOf(path, { host: held, blob: null, users: 0, holding: null }, held.url);
}

/**
 * A new file at `path` showing the same picture, with a preview URL of its own. A picture never
 * changes, so nothing is copied; its bytes are read into arrays of their own.
 */
export function copyAssetFile(file: AssetFile, path: string): AssetFile {
  const { picture } = file;
  if (picture.blob) return fileOf(path, picture, URL.createObjectURL(picture.blob));
  copySerial += 1;
  return fileOf(path, picture, `${picture.host!.url}#${copySerial}`);
}

/** Whether two files show the same picture. */
export function samePicture(a: AssetFile | null | undefined, b: AssetFile | null | undefined): boolean {
  return !!a && !!b && a.picture === b.picture;
}

export function releaseAssetFile(file: AssetFile | null | undefined): void {
  if (!file || releasedFiles.has(file)) return;
  releasedFiles.add(file);
  const { picture } = file;
  if (picture.blob) URL.revokeObjectURL(file.previewUrl);
  pictureByPreviewUrl.delete(file.previewUrl);
  picture.users -= 1;
  // A hand-over still travelling releases the picture when it arrives.
  if (picture.users === 0 && picture.host) pictureHost?.release(picture.host.picture);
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
