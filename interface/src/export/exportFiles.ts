// The host side of exporting: the save dialogs, one picture written in one frame, and a zip of
// page pictures written entry by entry, in order, through an export write session.

import { callCommand } from "../bridge/callCommand";
import { saveFileDialog } from "../bridge/plugins";
import { buildBinaryFrame } from "../project-files";
import { exportExtension } from "./exportNames";
import { runOrdered } from "./orderedPipeline";
import type { ExportFormat } from "../rendering";

export function chooseExportImagePath(format: ExportFormat): Promise<string | null> {
  const extension = exportExtension(format);
  const filter =
    format === "jpeg" ? { name: "JPEG Image", extensions: ["jpg"] } : { name: "PNG Image", extensions: ["png"] };
  return saveFileDialog({ defaultPath: `tavrinok.${extension}`, filters: [filter] });
}

export function chooseExportZipPath(stem: string): Promise<string | null> {
  return saveFileDialog({ defaultPath: `${stem}.zip`, filters: [{ name: "ZIP Archive", extensions: ["zip"] }] });
}

export async function writeExportImage(path: string, bytes: Uint8Array): Promise<null> {
  await callCommand("write_export_file", buildBinaryFrame({ path }, [{ path: "image", bytes }]));
  return null;
}

/**
 * Declares every name first, then sends the entries strictly in order. Up to `held` entries are
 * rendered ahead of the one being sent (1: one after another). A failure aborts the session.
 */
export async function writeExportZip(
  path: string,
  names: readonly string[],
  renderEntry: (index: number, signal: AbortSignal) => Promise<Uint8Array>,
  held = 1,
): Promise<void> {
  const session = await callCommand<number>("begin_export_zip", { path, names: [...names] });
  try {
    await runOrdered({
      count: names.length,
      limit: held,
      produce: renderEntry,
      consume: async (index, bytes) => {
        await callCommand("append_archive_entry", buildBinaryFrame({ session }, [{ path: names[index], bytes }]));
      },
    });
    await callCommand("finish_archive_write", { session });
  } catch (failure) {
    await callCommand("abort_archive_write", { session }).catch(() => {});
    throw failure;
  }
}
