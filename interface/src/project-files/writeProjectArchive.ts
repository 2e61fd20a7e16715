// Saving a project: the host writes the archive from the pictures it holds or reads from the open file.

import { callCommand } from "../bridge/callCommand";
import { parseProject, type ProjectDocument } from "../document";
import { heldPicture } from "../document/projectAssets";
import type { SavedEntry } from "./archiveLayout";

export interface ProjectArchiveContent {
  project: ProjectDocument;
  /** The entries in the order they are written. */
  entries: readonly SavedEntry[];
}

// Pictures handed over at once while a save waits for those the host does not hold yet.
const HAND_OVERS_IN_FLIGHT = 4;

/**
 * Writes the archive at `path`. The document is validated before any host call and the clean copy
 * is sent with the list of entries, each naming its picture; the host copies what the open file
 * already holds as it is stored there and writes the rest from what the page handed over.
 */
export async function writeProjectArchive(path: string, content: ProjectArchiveContent): Promise<void> {
  const project = parseProject(content.project);
  const pictures: number[] = new Array(content.entries.length);
  let next = 0;
  const handOver = async () => {
    while (next < content.entries.length) {
      const index = next++;
      pictures[index] = (await heldPicture(content.entries[index].file)).picture;
    }
  };
  await Promise.all(Array.from({ length: Math.min(HAND_OVERS_IN_FLIGHT, content.entries.length) }, handOver));
  const entries = content.entries.map((entry, index) => ({ path: entry.path, picture: pictures[index] }));
  await callCommand("save_project_file", { path, project, entries });
}
