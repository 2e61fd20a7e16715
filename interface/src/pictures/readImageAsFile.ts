// A picture file named by a path (dropped on the window or chosen in the native dialog), read by the host.

import { callCommandForBlob } from "../bridge/callCommand";
import { openFileDialog, type DialogFilter } from "../bridge/plugins";
import { pathFileName } from "../editor/canvas/importablePath";

export const IMAGE_FILE_FILTER: DialogFilter = { name: "Images", extensions: ["png", "jpg", "jpeg", "webp", "svg"] };

const MIME_BY_EXTENSION: Record<string, string> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  webp: "image/webp",
  svg: "image/svg+xml",
};

export function imageMimeType(name: string): string {
  const dot = name.lastIndexOf(".");
  return (dot >= 0 && MIME_BY_EXTENSION[name.slice(dot + 1).toLowerCase()]) || "application/octet-stream";
}

/** The file at `path` as a File named after its last segment; rejects with the host's text. */
export async function readImageAsFile(path: string): Promise<File> {
  // The reply is raw bytes: a Blob where the bridge can make one, else an ArrayBuffer.
  const reply = await callCommandForBlob<Blob | ArrayBuffer>("read_image_file", { path });
  const name = pathFileName(path) || "image";
  return new File([reply], name, { type: imageMimeType(name) });
}

/** Asks for one picture in the native open dialog; null when it was cancelled. */
export function chooseImagePath(): Promise<string | null> {
  return openFileDialog({ filters: [IMAGE_FILE_FILTER] });
}
