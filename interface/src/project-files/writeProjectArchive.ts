// Saving a project through a host write session: the document first, then one frame per image.

import { callCommand } from "../bridge/callCommand";
import { parseProject, type ProjectDocument } from "../document";
import { readBlobBytes } from "../editor/store/projectAssets";
import type { ReadEntry } from "./archiveLayout";
import { buildBinaryFrame, type ArchiveEntry } from "./binaryFrame";

export interface ProjectArchiveContent {
  project: ProjectDocument;
  /** The entries in the order they are written; an entry still in its blob is read just before it is sent. */
  entries: readonly ReadEntry[];
}

async function entryBytes(entry: ReadEntry): Promise<ArchiveEntry> {
  return "blob" in entry ? { path: entry.path, bytes: await readBlobBytes(entry.blob) } : entry;
}

/**
 * Writes the archive at `path`. The document is validated before any host call and the clean copy
 * is sent. Once a session is open, a failed append or finish aborts it once; the abort's own failure
 * is not reported, the original error is.
 */
export async function writeProjectArchive(path: string, content: ProjectArchiveContent): Promise<void> {
  const project = parseProject(content.project);
  const session = await callCommand<number>("begin_project_write", { path, project });
  try {
    // One at a time: the host writes appends in arrival order and each must succeed before the next.
    // The next entry's bytes are read from its blob while the current one travels.
    let upcoming = content.entries.length > 0 ? entryBytes(content.entries[0]) : null;
    for (let index = 0; upcoming; index += 1) {
      const entry = await upcoming;
      upcoming = index + 1 < content.entries.length ? entryBytes(content.entries[index + 1]) : null;
      upcoming?.catch(() => undefined);
      await callCommand("append_archive_entry", buildBinaryFrame({ session }, [entry]));
    }
    await callCommand("finish_archive_write", { session });
  } catch (error) {
    try {
      await callCommand("abort_archive_write", { session });
    } catch {
      // After a failed finish the session is already gone, so this fails as expected.
    }
    throw error;
  }
}
