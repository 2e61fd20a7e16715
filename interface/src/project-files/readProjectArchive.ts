// Opening a project: the host keeps the archive open and answers its checked listing, each entry with
// the picture that shows it; the pictures' bytes stay in the host until a view shows them.

import { z } from "zod";
import { callCommand } from "../bridge/callCommand";
import type { ProjectDocument } from "../document";
import { HeldPictureSchema, hostPictures } from "./pictureTransfer";
import { parseProjectDocument } from "./projectVersions";

// Made on first use, not while the page starts.
const OpenedProjectSchema = z.lazy(() =>
  z.object({
    project: z.unknown(),
    entries: z.array(z.object({ path: z.string(), length: z.number() }).and(HeldPictureSchema)),
    archive: z.number(),
  }),
);

/** An entry of the opened archive, under the path the document now names it by. */
export interface OpenedEntry {
  path: string;
  picture: number;
  url: string;
}

export interface ProjectArchive {
  project: ProjectDocument;
  entries: OpenedEntry[];
  /** Waits for the host's check of every entry's data; fails with the first damaged entry's text. */
  checked(): Promise<void>;
  /** Lets go of every picture of the archive (a failed open). */
  release(): void;
}

/**
 * Opens the project at `path`. The document is interpreted at once; after a migration only the
 * entries it renamed are kept, under their new names (one picture may then stand under several).
 * The host checks every entry's data meanwhile: `checked` answers that check.
 */
export async function readProjectArchive(path: string): Promise<ProjectArchive> {
  const listed = OpenedProjectSchema.safeParse(await callCommand("open_project_file", { path }));
  if (!listed.success) throw new Error("the host answered a malformed project listing");
  const { archive } = listed.data;
  const read = listed.data.entries.map(({ path: name, picture, url }) => ({ path: name, picture, url }));
  const release = () => read.forEach((entry) => hostPictures.release(entry.picture));
  const checked = async () => {
    await callCommand("check_project_archive", { archive });
  };

  let parsed: ReturnType<typeof parseProjectDocument>;
  try {
    parsed = parseProjectDocument(listed.data.project);
  } catch (error) {
    release();
    // The check still runs in the host; it is answered and forgotten there.
    checked().catch(() => undefined);
    throw error;
  }
  const { project, entryPaths } = parsed;
  if (entryPaths.size === 0) return { project, entries: read, checked, release };

  const entries: OpenedEntry[] = [];
  for (const entry of read) {
    for (const newPath of entryPaths.get(entry.path) ?? []) entries.push({ ...entry, path: newPath });
  }
  return { project, entries, checked, release };
}
