import { z } from "zod";

import { callCommand } from "../bridge/callCommand";
import { openFileDialog, type DialogFilter } from "../bridge/plugins";
import { parsePackManifest, type PackManifest } from "./manifest";

/**
 * Every installed pack (built-in ones included) in the host's order, each checked and normalised.
 * One manifest that fails the schema fails the whole listing, naming the pack and every issue.
 */
export async function listInstalledPacks(): Promise<PackManifest[]> {
  const listed = await callCommand<unknown>("list_installed_packs");
  if (!Array.isArray(listed)) throw new Error("the pack listing is not a list");
  return listed.map((value, index) => {
    try {
      return parsePackManifest(value);
    } catch (error) {
      if (!(error instanceof z.ZodError)) throw error;
      throw new Error(`invalid pack manifest ${describePack(value, index)}:\n${z.prettifyError(error)}`);
    }
  });
}

function describePack(value: unknown, index: number): string {
  const id = typeof value === "object" && value !== null ? (value as { id?: unknown }).id : undefined;
  return typeof id === "string" ? id : `#${index + 1}`;
}

/** The ids of the valid built-in packs, in the order the host's folder listing gave them. */
export async function listBundledPackIds(): Promise<string[]> {
  const ids = await callCommand<unknown>("list_bundled_pack_ids");
  if (!Array.isArray(ids)) throw new Error("the built-in pack listing is not a list");
  return ids.map((id) => String(id));
}

/** What an installation did: the pack's id, and whether it took the place of an installed pack. */
export interface PackInstallResult {
  id: string;
  replaced: boolean;
}

/**
 * Installs the pack of a zip archive under its manifest's id. Without `replaceExisting` an installed
 * pack of that id is refused with "pack already installed: {id}".
 */
export async function installPackFromZip(zipPath: string, replaceExisting = false): Promise<PackInstallResult> {
  const result = await callCommand<{ id?: unknown; replaced?: unknown }>("install_pack_from_zip", {
    zipPath,
    replaceExisting,
  });
  return { id: String(result?.id), replaced: result?.replaced === true };
}

/** Removes an installed pack; one that is not installed is no error. */
export async function uninstallPack(packId: string): Promise<void> {
  await callCommand("uninstall_pack", { packId });
}

export const PACK_ARCHIVE_FILTER: DialogFilter = { name: "Asset Pack", extensions: ["zip"] };

/** One pack archive chosen in the open dialog, or null when the dialog was cancelled. */
export async function choosePackZip(): Promise<string | null> {
  return openFileDialog({ filters: [PACK_ARCHIVE_FILTER] });
}
