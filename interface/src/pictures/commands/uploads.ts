// The project's upload gallery: pictures kept for placing again. The gallery belongs to the project,
// not to a page, and stays out of the undo history.

import { uploadEntryPath } from "../../document/entryPaths";
import { newUploadId } from "../../document/ids";
import { MAX_NAME_LENGTH, MAX_UPLOADS, type Upload } from "../../document/schema";
import { cutToUtf16Length } from "../../document/textLimits";
import { defineCommand } from "../../editor/commands/command";
import type { EditorStoreState } from "../../editor/store/editorStore";
import { releaseAssetFile, withUploadAsset, withoutUploadAsset } from "../../document/projectAssets";
import { convertToPng } from "../pngConversion";

export const addUpload = defineCommand({
  name: "addUpload",
  labelKey: "editor.upload.button",
  history: "none",
  enabled: (state, _file: File) => (state.project.uploads?.length ?? 0) < MAX_UPLOADS,
  /** Adds the picture to the gallery; undefined when the gallery is full. */
  async run(store, file: File): Promise<Upload | undefined> {
    if ((store.getState().project.uploads?.length ?? 0) >= MAX_UPLOADS) return undefined;
    const id = newUploadId();
    const picture = await convertToPng(file, uploadEntryPath(id));
    if ((store.getState().project.uploads?.length ?? 0) >= MAX_UPLOADS) {
      releaseAssetFile(picture.file);
      return undefined;
    }
    const upload: Upload = {
      id,
      name: cutToUtf16Length(file.name, MAX_NAME_LENGTH),
      file: picture.file.path,
      width: picture.width,
      height: picture.height,
    };
    store.commitAssets(withUploadAsset(store.getState().assets, id, picture.file));
    store.setProject((project) => ({ ...project, uploads: [...(project.uploads ?? []), upload] }));
    return upload;
  },
});

/** Takes a picture out of the gallery; what was placed from it stays, as its own copy. */
export const removeUpload = defineCommand({
  name: "removeUpload",
  labelKey: "editor.upload.remove",
  history: "none",
  run(store, uploadId: string): void {
    store.commitAssets(withoutUploadAsset(store.getState().assets, uploadId));
    store.setProject((project) => {
      if (!project.uploads?.some((upload) => upload.id === uploadId)) return project;
      const uploads = project.uploads.filter((upload) => upload.id !== uploadId);
      if (uploads.length > 0) return { ...project, uploads };
      const { uploads: _none, ...rest } = project;
      return rest;
    });
  },
});

/** A gallery picture as a PNG file named after it, to place again; undefined when it is missing. */
export async function uploadFile(
  state: Pick<EditorStoreState, "project" | "assets">,
  uploadId: string,
): Promise<File | undefined> {
  const asset = state.assets.uploads.get(uploadId);
  if (!asset) return undefined;
  const name = state.project.uploads?.find((upload) => upload.id === uploadId)?.name ?? `${uploadId}.png`;
  return new File([await asset.blob()], name, { type: "image/png" });
}
