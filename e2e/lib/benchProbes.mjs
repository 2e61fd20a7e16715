// What the bridge benchmarks share: the bare-scheme baseline probe and host_bench, started the same
// way, and the binary frame the page sends.
import { execFileSync } from "node:child_process";
import path from "node:path";

import { repoRoot } from "./harness.mjs";

const buildHost = path.join(repoRoot, "build", "host");

/**
 * Runs the bare WebKitGTK custom-scheme probe on `display` with its arguments (mebibytes, and
 * optionally a call count) and answers its rates: { upload: [MB/s...], download: [MB/s...] }.
 */
export function runSchemeProbe(display, args) {
  const output = execFileSync(
    path.join(buildHost, "scheme_echo_probe"),
    args.map(String),
    {
      env: { ...process.env, DISPLAY: display },
    },
  );
  return JSON.parse(
    output
      .toString()
      .trim()
      .replace(/^result:/, ""),
  );
}

/** host_bench's benchmarks matching `filter`, by name, each with its real time in milliseconds. */
export function runHostBench(filter) {
  const output = execFileSync(
    path.join(buildHost, "host_bench"),
    [`--benchmark_filter=${filter}`, "--benchmark_format=json"],
    {
      maxBuffer: 16 * 1024 * 1024,
    },
  );
  const perMs = { ms: 1, us: 1e-3, ns: 1e-6 };
  return Object.fromEntries(
    JSON.parse(output.toString()).benchmarks.map((b) => [
      b.name.split("/")[0],
      b.real_time * perMs[b.time_unit],
    ]),
  );
}

/**
 * Page source of `frame(header, payloadSize)`: a binary frame ("TVK1", header length, JSON header)
 * with a payload of that size, one byte set per page so that every page is touched.
 */
export const FRAME_SOURCE = `
  const frame = (header, payloadSize) => {
    const head = new TextEncoder().encode(JSON.stringify(header));
    const bytes = new Uint8Array(8 + head.length + payloadSize);
    bytes.set([0x54, 0x56, 0x4b, 0x31]);
    new DataView(bytes.buffer).setUint32(4, head.length, true);
    bytes.set(head, 8);
    for (let i = 8 + head.length; i < bytes.length; i += 4096) bytes[i] = i & 255;
    return bytes;
  };
`;
