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

// Entries read from their blobs ahead of the one being sent.
const READS_AHEAD = 8;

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
    // Reading a blob back is slow per call but not per byte, so a few of the next entries are read
    // while the current one travels.
    const reads: Promise<ArchiveEntry>[] = [];
    let next = 0;
    const readAhead = () => {
      while (next < content.entries.length && reads.length < READS_AHEAD) {
        const read = entryBytes(content.entries[next++]);
        read.catch(() => undefined);
        reads.push(read);
      }
    };
    for (let index = 0; index < content.entries.length; index += 1) {
      readAhead();
      const entry = await reads.shift()!;
      readAhead();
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
