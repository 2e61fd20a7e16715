import { afterEach, describe, expect, it } from "vitest";
import { loadImage } from "./loadImage";

describe("loadImage", () => {
  const original = globalThis.Image;
  afterEach(() => {
    globalThis.Image = original;
  });

  // jsdom does not decode images, so a recording stand-in plays the element's part.
  function fakeImage(outcome: "load" | "error") {
    const calls: string[] = [];
    class RecordingImage {
      onload: (() => void) | null = null;
      onerror: ((event: unknown) => void) | null = null;
      set crossOrigin(value: string) {
        calls.push(`crossOrigin=${value}`);
      }
      set src(value: string) {
        calls.push(`src=${value}`);
        queueMicrotask(() => (outcome === "load" ? this.onload?.() : this.onerror?.({ type: "error" })));
      }
    }
    globalThis.Image = RecordingImage as unknown as typeof Image;
    return calls;
  }

  it("sets the cross-origin mode before the source and resolves with the element", async () => {
    const calls = fakeImage("load");
    const image = await loadImage("blob:picture");
    expect(calls).toEqual(["crossOrigin=anonymous", "src=blob:picture"]);
    expect(image).toBeInstanceOf(globalThis.Image);
  });

  it("rejects with the error event when the image fails", async () => {
    fakeImage("error");
    await expect(loadImage("blob:broken")).rejects.toEqual({ type: "error" });
  });
});
