// Opening a project: the checked listing first, then each entry's bytes, one call at a time.

import { z } from "zod";
import { callCommand } from "../bridge/callCommand";
import type { ProjectDocument } from "../document";
import type { ArchiveEntry } from "./binaryFrame";
import { parseProjectDocument } from "./projectVersions";

const ProjectFileListingSchema = z.object({
  project: z.unknown(),
  entries: z.array(z.object({ path: z.string(), length: z.number() })),
});

export interface ProjectArchive {
  project: ProjectDocument;
  entries: ArchiveEntry[];
}

function replyBytes(reply: unknown, name: string): Uint8Array {
  // Tagged rather than `instanceof`: a buffer made in another realm is still a buffer.
  if (Object.prototype.toString.call(reply) === "[object ArrayBuffer]") return new Uint8Array(reply as ArrayBuffer);
  if (ArrayBuffer.isView(reply)) return new Uint8Array(reply.buffer, reply.byteOffset, reply.byteLength);
  throw new Error(`the host did not answer the bytes of ${name}`);
}

/**
 * Reads the project at `path`. No single reply holds the whole project: each image is its own
 * call. The document is interpreted only after every entry has been read; after a migration only
 * the entries it renamed are kept, under their new names.
 */
export async function readProjectArchive(path: string): Promise<ProjectArchive> {
  const listed = ProjectFileListingSchema.safeParse(await callCommand("read_project_file", { path }));
  if (!listed.success) throw new Error("the host answered a malformed project listing");

  const read: ArchiveEntry[] = [];
  for (const { path: name } of listed.data.entries) {
    read.push({ path: name, bytes: replyBytes(await callCommand("read_project_entry", { path, name }), name) });
  }

  const { project, entryPaths } = parseProjectDocument(listed.data.project);
  if (entryPaths.size === 0) return { project, entries: read };

  const entries: ArchiveEntry[] = [];
  for (const entry of read) {
    (entryPaths.get(entry.path) ?? []).forEach((newPath, index) => {
      entries.push({ path: newPath, bytes: index === 0 ? entry.bytes : entry.bytes.slice() });
    });
  }
  return { project, entries };
}
