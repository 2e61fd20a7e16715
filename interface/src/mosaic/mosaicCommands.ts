// The page's mosaic record and its two bitmaps, written through the store: each call is one step
// of the document's history and is refused on a locked page.

import { mosaicMaskEntryPath, mosaicNoriEntryPath } from "../document/entryPaths";
import type { MosaicSettings, Page } from "../document/schema";
import { defineCommand } from "../editor/commands/command";
import type { EditorStore } from "../editor/store/editorStore";
import { createAssetFile, releaseAssetFile } from "../document/projectAssets";

export type MosaicSettingsPatch = Partial<Pick<MosaicSettings, "type" | "blockSize" | "blurStrength">>;

const DEFAULT_RECORD: MosaicSettings = { type: "block", blockSize: 12, blurStrength: 25 };

/** The page with its record made of the defaults, the current record and the change; the same page when nothing changes. */
function recordOf(page: Page, change: (record: MosaicSettings) => MosaicSettings): Page {
  const mosaic = change({ ...DEFAULT_RECORD, ...page.mosaic });
  return sameRecord(mosaic, page.mosaic) ? page : { ...page, mosaic };
}

const RECORD_KEYS = ["maskFile", "noriFile", "type", "blockSize", "blurStrength"] as const;
function sameRecord(a: MosaicSettings, b: MosaicSettings | undefined): boolean {
  return b !== undefined && RECORD_KEYS.every((key) => a[key] === b[key]);
}

type Bitmap = "mosaicMask" | "mosaicNori";

function setBitmap(store: EditorStore, bitmap: Bitmap, png: Blob | Uint8Array | null): void {
  const scope = store.pageScope();
  const field = bitmap === "mosaicMask" ? "maskFile" : "noriFile";
  const path = bitmap === "mosaicMask" ? mosaicMaskEntryPath(scope.pageId) : mosaicNoriEntryPath(scope.pageId);
  const file = png ? createAssetFile(path, png) : null;
  const before = scope.readAssets();
  const after = scope.updateAssets((assets) => ({ ...assets, [bitmap]: file }));
  if (file && after === before) {
    releaseAssetFile(file);
    return;
  }
  scope.updatePage((page) =>
    recordOf(page, (record) => {
      const next = { ...record };
      if (file) next[field] = path;
      else delete next[field];
      return next;
    }),
  );
}

export const setMosaicMask = defineCommand({
  name: "setMosaicMask",
  labelKey: null,
  history: "step",
  editsPage: (state, _png: Blob | Uint8Array | null) => state.page,
  run(store, png: Blob | Uint8Array | null): void {
    setBitmap(store, "mosaicMask", png);
  },
});

export const setMosaicNori = defineCommand({
  name: "setMosaicNori",
  labelKey: null,
  history: "step",
  editsPage: (state, _png: Blob | Uint8Array | null) => state.page,
  run(store, png: Blob | Uint8Array | null): void {
    setBitmap(store, "mosaicNori", png);
  },
});

export const updateMosaicSettings = defineCommand({
  name: "updateMosaicSettings",
  labelKey: null,
  history: "step",
  editsPage: (state, _patch: MosaicSettingsPatch) => state.page,
  run(store, patch: MosaicSettingsPatch): void {
    store.updatePage((page) => recordOf(page, (record) => ({ ...record, ...patch })));
  },
});

export const MOSAIC_COMMANDS = [setMosaicMask, setMosaicNori, updateMosaicSettings] as const;
