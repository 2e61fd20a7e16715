import { describe, expect, it } from "vitest";
import { buildBinaryFrame, readBinaryFrame, type ArchiveEntry } from "./binaryFrame";

// Reads a body back by the documented layout, independently of the builder.
function readFrame(body: Uint8Array) {
  const view = new DataView(body.buffer, body.byteOffset, body.byteLength);
  const tag = new TextDecoder().decode(body.subarray(0, 4));
  const headerLength = view.getUint32(4, true);
  const headerText = new TextDecoder().decode(body.subarray(8, 8 + headerLength));
  const header = JSON.parse(headerText) as { entries: { path: string; length: number }[] };
  let offset = 8 + headerLength;
  const payloads = header.entries.map((meta) => {
    const bytes = body.subarray(offset, offset + meta.length);
    offset += meta.length;
    return bytes;
  });
  return { tag, headerLength, headerText, header, payloads, end: offset };
}

const bytes = (...values: number[]) => new Uint8Array(values);

describe("buildBinaryFrame", () => {
  const cases: { name: string; fields: Record<string, unknown>; entries: ArchiveEntry[] }[] = [
    { name: "no entries", fields: { session: 1 }, entries: [] },
    {
      name: "an empty and a three-byte entry",
      fields: { session: 7 },
      entries: [
        { path: "pages/p1/a.png", bytes: bytes() },
        { path: "pages/p1/b.png", bytes: bytes(1, 2, 255) },
      ],
    },
    {
      name: "non-ASCII names and an export path",
      fields: { path: "/home/u/第一話.png" },
      entries: [{ path: "image", bytes: bytes(9) }],
    },
  ];

  it.each(cases)("round-trips $name against the layout", ({ fields, entries }) => {
    const body = buildBinaryFrame(fields, entries);
    const frame = readFrame(body);
    expect(frame.tag).toBe("TVK1");
    expect(frame.headerLength).toBe(new TextEncoder().encode(frame.headerText).byteLength);
    expect(frame.end).toBe(body.byteLength);
    expect(frame.header).toEqual({
      ...fields,
      entries: entries.map((e) => ({ path: e.path, length: e.bytes.byteLength })),
    });
    frame.payloads.forEach((payload, i) => expect(Array.from(payload)).toEqual(Array.from(entries[i].bytes)));
  });

  it("puts the caller's keys before entries in compact JSON", () => {
    const frame = readFrame(buildBinaryFrame({ session: 3 }, [{ path: "a", bytes: bytes(1) }]));
    expect(frame.headerText).toBe('{"session":3,"entries":[{"path":"a","length":1}]}');
  });

  it("writes the header length little-endian", () => {
    const pad = "p".repeat(300 - '{"pad":"","entries":[]}'.length);
    const body = buildBinaryFrame({ pad }, []);
    expect(Array.from(body.subarray(4, 8))).toEqual([0x2c, 0x01, 0x00, 0x00]);
    expect(body.byteLength).toBe(308);
  });

  it("counts the header in UTF-8 bytes, not characters", () => {
    const body = buildBinaryFrame({ path: "あ" }, []);
    const frame = readFrame(body);
    expect(frame.headerLength).toBe(frame.headerText.length + 2);
  });

  it("copies payloads from views into a larger buffer", () => {
    const backing = bytes(0, 1, 2, 3, 4, 5);
    const body = buildBinaryFrame({ session: 1 }, [{ path: "a", bytes: backing.subarray(2, 4) }]);
    expect(Array.from(readFrame(body).payloads[0])).toEqual([2, 3]);
  });
});

describe("readBinaryFrame", () => {
  it.each([
    ["an empty entry", {}, "pages/p1/images/panel-1.png", bytes()],
    ["a non-ASCII path", { session: 2 }, "uploads/第一話.png", bytes(0x89, 0x50, 0, 255, 7)],
  ])("gives the body buildBinaryFrame gives for %s", async (_name, fields, path, payload) => {
    const read = await readBinaryFrame(fields, path, new Blob([payload]));
    expect(Array.from(read)).toEqual(Array.from(buildBinaryFrame(fields, [{ path, bytes: payload }])));
  });
});
