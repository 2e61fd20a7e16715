// Turning the in-memory images of a project into archive entries and back.

import type { ProjectDocument } from "../document";
import {
  createAssetFile,
  readBlobBytes,
  emptyProjectAssets,
  pageAssetFiles,
  type AssetFile,
  type PageAssets,
  type ProjectAssets,
} from "../editor/store/projectAssets";
import type { ArchiveEntry } from "./binaryFrame";

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.byteLength !== b.byteLength) return false;
  for (let i = 0; i < a.byteLength; i += 1) if (a[i] !== b[i]) return false;
  return true;
}

/** An entry to save whose bytes are still in the picture's blob; they are read when the entry is sent. */
export interface StoredEntry {
  path: string;
  blob: Blob;
}

/**
 * The entries to save: per page the background, the mosaic mask, the mosaic bars, then the page's
 * images in insertion order; then the gallery. Two references to one entry (a picture used twice)
 * are written once, since an archive holds every name only once; two different pictures under one
 * name cannot both be kept, so that is refused rather than losing one of them. Bytes are read only
 * to compare two blobs under one name; everything else stays in the blobs until it is sent.
 */
export async function entriesFromAssets(assets: ProjectAssets): Promise<StoredEntry[]> {
  const files: AssetFile[] = [];
  for (const pageAssets of assets.pages.values()) files.push(...pageAssetFiles(pageAssets));
  files.push(...assets.uploads.values());

  const byPath = new Map<string, Blob[]>();
  const entries: StoredEntry[] = [];
  for (const file of files) {
    const written = byPath.get(file.path);
    if (!written) {
      byPath.set(file.path, [file.blob]);
      entries.push({ path: file.path, blob: file.blob });
    } else if (!written.includes(file.blob)) {
      written.push(file.blob);
    }
  }
  for (const [path, blobs] of byPath) {
    if (blobs.length === 1) continue;
    const first = await readBlobBytes(blobs[0]);
    for (const other of blobs.slice(1)) {
      if (!sameBytes(first, await readBlobBytes(other))) throw new Error(`two different pictures share the entry path ${path}`);
    }
  }
  return entries;
}

/** A read archive entry: its bytes, or already the blob that holds them. */
export type ReadEntry = ArchiveEntry | StoredEntry;

/**
 * The images the document refers to, each with a fresh preview URL. Entries that nothing refers to
 * are dropped; a reference without an entry stays in the document with no image.
 */
export function assetsFromEntries(project: ProjectDocument, entries: readonly ReadEntry[]): ProjectAssets {
  const byPath = new Map<string, Uint8Array | Blob>();
  for (const entry of entries) byPath.set(entry.path, "blob" in entry ? entry.blob : entry.bytes);
  // A second reference to one entry gets a file of its own over the same immutable blob.
  const fileAt = (path: string | undefined): AssetFile | null => {
    if (path === undefined) return null;
    const content = byPath.get(path);
    if (!content) return null;
    const file = createAssetFile(path, content);
    byPath.set(path, file.blob);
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
  return assets;
}
