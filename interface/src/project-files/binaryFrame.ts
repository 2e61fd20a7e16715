/** One archive entry as the page sends it to the host and gets it back when reading a project. */
export interface ArchiveEntry {
  path: string;
  bytes: Uint8Array;
}

/** The caller's own header keys: `session` for archive appends, `path` for a single export file. */
export type FrameHeaderFields = Record<string, unknown>;

const TAG = "TVK1";

/**
 * Builds the raw request body of a binary frame: "TVK1", the header's UTF-8 byte length as a 32-bit
 * little-endian integer, the compact JSON header (the caller's keys, then `entries`), then every payload
 * in order. The whole body is allocated once.
 */
export function buildBinaryFrame(headerFields: FrameHeaderFields, entries: readonly ArchiveEntry[]): Uint8Array {
  const head = frameHead(
    headerFields,
    entries.map((entry) => ({ path: entry.path, length: entry.bytes.byteLength })),
  );
  const payloadSize = entries.reduce((sum, entry) => sum + entry.bytes.byteLength, 0);
  const body = new Uint8Array(head.byteLength + payloadSize);
  body.set(head, 0);
  let offset = head.byteLength;
  for (const entry of entries) {
    body.set(entry.bytes, offset);
    offset += entry.bytes.byteLength;
  }
  return body;
}

/**
 * The same body for one entry whose bytes are in a blob, read in one go: the bytes are copied once,
 * by the web view, instead of into an array of their own and again into the body.
 */
export async function readBinaryFrame(headerFields: FrameHeaderFields, path: string, bytes: Blob): Promise<Uint8Array> {
  const head = frameHead(headerFields, [{ path, length: bytes.size }]);
  return new Uint8Array(await new Blob([head, bytes]).arrayBuffer());
}

/** As `readBinaryFrame`, for several entries whose bytes are in blobs. */
export async function readBinaryFrameOfBlobs(
  headerFields: FrameHeaderFields,
  entries: readonly { path: string; bytes: Blob }[],
): Promise<Uint8Array> {
  const head = frameHead(
    headerFields,
    entries.map((entry) => ({ path: entry.path, length: entry.bytes.size })),
  );
  return new Uint8Array(await new Blob([head, ...entries.map((entry) => entry.bytes)]).arrayBuffer());
}

/** The tag, the header's length and the header. */
function frameHead(
  headerFields: FrameHeaderFields,
  entries: { path: string; length: number }[],
): Uint8Array<ArrayBuffer> {
  // The length field counts bytes, not UTF-16 units: Japanese names are several bytes each.
  const headerBytes = new TextEncoder().encode(JSON.stringify({ ...headerFields, entries }));
  const head = new Uint8Array(8 + headerBytes.byteLength);
  for (let i = 0; i < TAG.length; i += 1) head[i] = TAG.charCodeAt(i);
  new DataView(head.buffer).setUint32(4, headerBytes.byteLength, true);
  head.set(headerBytes, 8);
  return head;
}
