// Opening a project: the checked listing first, then each entry's bytes, one call at a time.

import { z } from "zod";
import { callCommand, callCommandForBlob } from "../bridge/callCommand";
import type { ProjectDocument } from "../document";
import { assetBlob } from "../editor/store/projectAssets";
import type { StoredEntry } from "./archiveLayout";
import { parseProjectDocument } from "./projectVersions";

const ProjectFileListingSchema = z.object({
  project: z.unknown(),
  entries: z.array(z.object({ path: z.string(), length: z.number() })),
});

// Pictures whose blobs may still be on their way to WebKit's network process.
const BLOBS_UNSETTLED = 8;

export interface ProjectArchive {
  project: ProjectDocument;
  /** Each entry's bytes, already in a blob of the picture's type: the page holds every picture once. */
  entries: StoredEntry[];
}


function replyContent(reply: unknown, name: string): Uint8Array | Blob {
  if (reply instanceof Blob) return reply;
  // Tagged rather than `instanceof`: a buffer made in another realm is still a buffer.
  if (Object.prototype.toString.call(reply) === "[object ArrayBuffer]") return new Uint8Array(reply as ArrayBuffer);
  if (ArrayBuffer.isView(reply)) return new Uint8Array(reply.buffer, reply.byteOffset, reply.byteLength);
  throw new Error(`the host did not answer the bytes of ${name}`);
}

/**
 * Reads the project at `path`. No single reply holds the whole project: each image is its own
 * call, and each reply becomes a blob at once, so its bytes are not kept twice. The document is
 * interpreted only after every entry has been read; after a migration only the entries it renamed
 * are kept, under their new names.
 */
export async function readProjectArchive(path: string): Promise<ProjectArchive> {
  const listed = ProjectFileListingSchema.safeParse(await callCommand("read_project_file", { path }));
  if (!listed.success) throw new Error("the host answered a malformed project listing");

  const read: StoredEntry[] = [];
  // A blob's bytes go to WebKit's network process in a message of their own. Waiting until the blob
  // made a few pictures earlier can be read there keeps the page from queueing up many pictures' bytes
  // at once, while the wait, slow per call, overlaps the next replies.
  const stored: Promise<unknown>[] = [];
  for (const { path: name } of listed.data.entries) {
    const reply = await callCommandForBlob("read_project_entry", { path, name });
    if (stored.length >= BLOBS_UNSETTLED) await stored.shift();
    const blob = assetBlob(name, replyContent(reply, name));
    stored.push(blob.slice(0, 1).arrayBuffer().catch(() => undefined));
    read.push({ path: name, blob });
  }
  await Promise.all(stored);

  const { project, entryPaths } = parseProjectDocument(listed.data.project);
  if (entryPaths.size === 0) return { project, entries: read };

  const entries: StoredEntry[] = [];
  for (const entry of read) {
    (entryPaths.get(entry.path) ?? []).forEach((newPath, index) => {
      // A blob never changes: a second name refers to the same data through a blob of its own.
      entries.push({ path: newPath, blob: index === 0 ? assetBlob(newPath, entry.blob) : new Blob([entry.blob], { type: entry.blob.type }) });
    });
  }
  return { project, entries };
}
