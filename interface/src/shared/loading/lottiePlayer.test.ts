import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// A stand-in for the player: records what is asked of each animation and reads its file at once.
const made = vi.hoisted(() => [] as FakeAnimation[]);
// How many frames the stand-in's animation has; none unless a test says so.
const frames = vi.hoisted(() => ({ total: 0 }));
interface FakeAnimation {
  canvas: HTMLCanvasElement;
  calls: string[];
}
vi.mock("@lottiefiles/dotlottie-web", () => ({
  DotLottie: class {
    static setWasmUrl() {}
    isLoaded = false;
    totalFrames = frames.total;
    record: FakeAnimation;
    private listeners = new Map<string, () => void>();
    constructor({ canvas }: { canvas: HTMLCanvasElement }) {
      this.record = { canvas, calls: [] };
      made.push(this.record);
      queueMicrotask(() => {
        this.isLoaded = true;
        this.listeners.get("load")?.();
      });
    }
    addEventListener(name: string, listener: () => void) {
      this.listeners.set(name, listener);
    }
    setCanvas(canvas: HTMLCanvasElement) {
      this.record.canvas = canvas;
      this.record.calls.push("setCanvas");
    }
    resize() {}
    stop() {
      this.record.calls.push("stop");
    }
    play() {
      this.record.calls.push("play");
    }
    pause() {
      this.record.calls.push("pause");
    }
    freeze() {
      this.record.calls.push("freeze");
    }
    setFrame(frame: number) {
      this.record.calls.push(`frame ${frame}`);
    }
    destroy() {}
  },
}));

type Player = typeof import("./lottiePlayer");
let player: Player;
beforeEach(async () => {
  vi.resetModules();
  made.length = 0;
  frames.total = 0;
  player = await import("./lottiePlayer");
});
afterEach(() => vi.useRealTimers());

const canvas = () => document.createElement("canvas");
const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("the loading animation", () => {
  it("is set up once ahead and lent to every showing, from its first frame", async () => {
    await player.prepareLoadingAnimation();
    expect(made).toHaveLength(1);
    for (const shown of [canvas(), canvas()]) {
      const stop = player.playLoadingAnimation(shown);
      expect(made[0].canvas).toBe(shown);
      expect(made[0].calls.slice(-3)).toEqual(["setCanvas", "stop", "play"]);
      stop();
      expect(made[0].calls.slice(-2)).toEqual(["pause", "freeze"]);
    }
    expect(made).toHaveLength(1);
  });

  it("draws every frame once while it is set up ahead, and is kept at its first frame", async () => {
    frames.total = 3;
    await player.prepareLoadingAnimation();
    expect(made[0].calls).toEqual(["frame 0", "frame 1", "frame 2", "frame 0", "freeze"]);
  });

  it("sets one up for an overlay shown before it was ready, and keeps it for the next", async () => {
    const first = canvas();
    const stop = player.playLoadingAnimation(first);
    await settled();
    expect(made).toHaveLength(1);
    expect(made[0].canvas).toBe(first);
    expect(made[0].calls).toEqual(["setCanvas", "stop", "play"]);
    stop();
    player.playLoadingAnimation(canvas());
    expect(made).toHaveLength(1);
  });

  it("gives two overlays shown together an animation each", async () => {
    await player.prepareLoadingAnimation();
    const [a, b] = [canvas(), canvas()];
    player.playLoadingAnimation(a);
    player.playLoadingAnimation(b);
    await settled();
    expect(made.map((animation) => animation.canvas)).toEqual([a, b]);
  });

  it("plays nothing on an overlay hidden before its animation was ready", async () => {
    const stop = player.playLoadingAnimation(canvas());
    stop();
    await settled();
    expect(made[0].calls).toEqual([]);
    const later = canvas();
    player.playLoadingAnimation(later);
    expect(made).toHaveLength(1);
    expect(made[0].canvas).toBe(later);
  });
});
