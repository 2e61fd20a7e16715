// Saving a project through a host write session: the document first, then one frame per image.

import { callCommand } from "../bridge/callCommand";
import { parseProject, type ProjectDocument } from "../document";
import { buildBinaryFrame, type ArchiveEntry } from "./binaryFrame";

export interface ProjectArchiveContent {
  project: ProjectDocument;
  entries: readonly ArchiveEntry[];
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
    for (const entry of content.entries) {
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
