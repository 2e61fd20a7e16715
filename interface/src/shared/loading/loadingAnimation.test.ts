// @vitest-environment node
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import http from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

const interfaceDir = resolve(__dirname, "../../..");
const lottiePath = join(interfaceDir, "static/loading.lottie");
const playerDir = join(interfaceDir, "node_modules/@lottiefiles/dotlottie-web/dist");

/** The entries of a zip of stored entries, read through its local headers. */
function storedEntries(zip: Buffer): Map<string, Buffer> {
  const entries = new Map<string, Buffer>();
  let offset = 0;
  while (zip.readUInt32LE(offset) === 0x04034b50) {
    expect(zip.readUInt16LE(offset + 8)).toBe(0);
    const size = zip.readUInt32LE(offset + 18);
    const nameLength = zip.readUInt16LE(offset + 26);
    const extraLength = zip.readUInt16LE(offset + 28);
    const name = zip.toString("utf8", offset + 30, offset + 30 + nameLength);
    const start = offset + 30 + nameLength + extraLength;
    entries.set(name, zip.subarray(start, start + size));
    offset = start + size;
  }
  return entries;
}

describe("the loading animation file", () => {
  const file = readFileSync(lottiePath);

  it("is what the generator writes", () => {
    const out = join(mkdtempSync(join(tmpdir(), "loading-")), "loading.lottie");
    execFileSync(process.execPath, [join(interfaceDir, "tools/make-loading-lottie.mjs"), out]);
    expect(readFileSync(out).equals(file)).toBe(true);
  });

  it("is a version 2 dotLottie with one animation, also the initial one", () => {
    const entries = storedEntries(file);
    const manifest = JSON.parse(entries.get("manifest.json")!.toString("utf8"));
    expect(manifest.version).toBe("2");
    expect(manifest.animations).toEqual([{ id: "loading" }]);
    expect(manifest.initial).toEqual({ animation: "loading" });
    const animation = JSON.parse(entries.get("a/loading.json")!.toString("utf8"));
    expect(animation).toMatchObject({ w: 256, h: 256, fr: 29.97, ip: 0, op: 40 });
    expect(animation.layers).toHaveLength(5);
  });
});

// The real renderer draws the frames; the dots' tops show who is hopping.
describe("the loading animation in the player", () => {
  let server: http.Server;
  let player: {
    setFrame(frame: number): void;
    buffer: Uint8Array;
    totalFrames: number;
    loop: boolean;
    addEventListener(name: string, handler: (event: unknown) => void): void;
    destroy(): void;
  };

  beforeAll(async () => {
    const wasm = readFileSync(join(playerDir, "dotlottie-player.wasm"));
    server = http.createServer((_, response) => {
      response.writeHead(200, { "content-type": "application/wasm" });
      response.end(wasm);
    });
    await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
    const { DotLottie } = await import(/* @vite-ignore */ join(playerDir, "index.js"));
    DotLottie.setWasmUrl(`http://127.0.0.1:${(server.address() as AddressInfo).port}/player.wasm`);
    const file = readFileSync(lottiePath);
    const data = file.buffer.slice(file.byteOffset, file.byteOffset + file.byteLength);
    player = new DotLottie({ canvas: { width: 256, height: 256 }, data, autoplay: false, loop: true });
    await new Promise<void>((done, fail) => {
      player.addEventListener("load", () => done());
      player.addEventListener("loadError", (event) => fail(event));
    });
  }, 20_000);

  afterAll(() => {
    player?.destroy();
    server?.close();
  });

  const dotCentres = [48, 88, 128, 168, 208];
  function dotTops(frame: number): number[] {
    player.setFrame(frame);
    const pixels = player.buffer;
    return dotCentres.map((x) => {
      for (let y = 0; y < 256; y += 1) if (pixels[(y * 256 + x) * 4 + 3] > 128) return y;
      return -1;
    });
  }

  it("lasts 40 frames and loops", () => {
    expect(player.totalFrames).toBe(40);
    expect(player.loop).toBe(true);
  });

  it("draws pink dots", () => {
    const [top] = dotTops(0);
    const at = ((top + 5) * 256 + 48) * 4;
    const [r, g, b] = player.buffer.subarray(at, at + 3);
    expect(r).toBeGreaterThan(250);
    expect(Math.abs(g - 0xa1)).toBeLessThanOrEqual(2);
    expect(Math.abs(b - 0xa1)).toBeLessThanOrEqual(2);
  });

  it.each([
    // frame, which dot is at the top of its hop
    [10, 0],
    [15, 1],
    [20, 2],
    [25, 3],
    [30, 4],
  ])("at frame %i dot %i is 40 px up", (frame, dot) => {
    const rest = dotTops(0)[0];
    const tops = dotTops(frame);
    expect(tops[dot]).toBe(rest - 40);
    tops.forEach((top, index) => {
      // Dots more than two hops to the right have not started; ones more than one to the left have landed.
      if (index > dot + 1 || index < dot - 2) expect(top).toBe(rest);
    });
  });
});
