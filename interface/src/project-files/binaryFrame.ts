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
  const header = {
    ...headerFields,
    entries: entries.map((entry) => ({ path: entry.path, length: entry.bytes.byteLength })),
  };
  // The length field counts bytes, not UTF-16 units: Japanese names are several bytes each.
  const headerBytes = new TextEncoder().encode(JSON.stringify(header));
  const payloadSize = entries.reduce((sum, entry) => sum + entry.bytes.byteLength, 0);
  const body = new Uint8Array(8 + headerBytes.byteLength + payloadSize);
  for (let i = 0; i < TAG.length; i += 1) body[i] = TAG.charCodeAt(i);
  new DataView(body.buffer).setUint32(4, headerBytes.byteLength, true);
  body.set(headerBytes, 8);
  let offset = 8 + headerBytes.byteLength;
  for (const entry of entries) {
    body.set(entry.bytes, offset);
    offset += entry.bytes.byteLength;
  }
  return body;
}
