// Turning the in-memory images of a project into archive entries and back.

import type { ProjectDocument } from "../document";
import {
  copyAssetFile,
  createAssetFile,
  emptyProjectAssets,
  hostAssetFile,
  pageAssetFiles,
  type AssetFile,
  type PageAssets,
  type ProjectAssets,
} from "../document/projectAssets";
import type { ArchiveEntry } from "./binaryFrame";
import { hostPictures } from "./pictureTransfer";
import type { OpenedEntry } from "./readProjectArchive";

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.byteLength !== b.byteLength) return false;
  for (let i = 0; i < a.byteLength; i += 1) if (a[i] !== b[i]) return false;
  return true;
}

/** An entry to save and the file whose picture fills it. */
export interface SavedEntry {
  path: string;
  file: AssetFile;
}

/**
 * The entries to save: per page the background, the mosaic mask, the mosaic bars, then the page's
 * images in insertion order; then the gallery. Two references to one entry (a picture used twice)
 * are written once, since an archive holds every name only once; two different pictures under one
 * name cannot both be kept, so that is refused rather than losing one of them. Bytes are read only
 * to compare two pictures under one name.
 */
export async function entriesFromAssets(assets: ProjectAssets): Promise<SavedEntry[]> {
  const files: AssetFile[] = [];
  for (const pageAssets of assets.pages.values()) files.push(...pageAssetFiles(pageAssets));
  files.push(...assets.uploads.values());

  const byPath = new Map<string, AssetFile[]>();
  const entries: SavedEntry[] = [];
  for (const file of files) {
    const written = byPath.get(file.path);
    if (!written) {
      byPath.set(file.path, [file]);
      entries.push({ path: file.path, file });
    } else if (!written.some((other) => other.picture === file.picture)) {
      written.push(file);
    }
  }
  for (const [path, same] of byPath) {
    if (same.length === 1) continue;
    const first = await same[0].bytes();
    for (const other of same.slice(1)) {
      if (!sameBytes(first, await other.bytes()))
        throw new Error(`two different pictures share the entry path ${path}`);
    }
  }
  return entries;
}

/** A read archive entry: a picture the host holds, or bytes at hand. */
export type ReadEntry = OpenedEntry | ArchiveEntry;

/**
 * The images the document refers to, each file with a preview URL of its own. Entries that nothing
 * refers to are dropped (the host lets go of their pictures); a reference without an entry stays in
 * the document with no image.
 */
export function assetsFromEntries(project: ProjectDocument, entries: readonly ReadEntry[]): ProjectAssets {
  const byPath = new Map<string, ReadEntry>();
  for (const entry of entries) byPath.set(entry.path, entry);
  // Every further file of one picture (a second reference, or a second name after a migration)
  // shows the same picture.
  const shown = new Map<ReadEntry | number, AssetFile>();
  const fileAt = (path: string | undefined): AssetFile | null => {
    if (path === undefined) return null;
    const entry = byPath.get(path);
    if (!entry) return null;
    const key = "picture" in entry ? entry.picture : entry;
    const known = shown.get(key);
    if (known) return copyAssetFile(known, path);
    const file = "picture" in entry ? hostAssetFile(path, entry) : createAssetFile(path, entry.bytes);
    shown.set(key, file);
    return file;
  };

  const assets = emptyProjectAssets();
  const pages = assets.pages as Map<string, PageAssets>;
  for (const page of project.pages) {
    const background = fileAt(page.backgroundFile);
    const mosaicMask = fileAt(page.mosaic?.maskFile);
    const mosaicNori = fileAt(page.mosaic?.noriFile);
    const images = new Map<string, AssetFile>();
    for (const layer of page.layers) {
      if (layer.type !== "image") continue;
      const file = fileAt(layer.imageFile);
      if (file) images.set(layer.id, file);
    }
    for (const panel of page.template?.panels ?? []) {
      const file = fileAt(panel.imageFile);
      if (file) images.set(panel.id, file);
    }
    if (background || mosaicMask || mosaicNori || images.size > 0) {
      pages.set(page.id, { background, images, mosaicMask, mosaicNori });
    }
  }
  const uploads = assets.uploads as Map<string, AssetFile>;
  for (const upload of project.uploads ?? []) {
    const file = fileAt(upload.file);
    if (file) uploads.set(upload.id, file);
  }
  const released = new Set<number>();
  for (const entry of entries) {
    if ("picture" in entry && !shown.has(entry.picture) && !released.has(entry.picture)) {
      released.add(entry.picture);
      hostPictures.release(entry.picture);
    }
  }
  return assets;
}
