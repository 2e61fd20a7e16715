import { describe, expect, it, vi } from "vitest";
import type { GroundPlan, GroundStep } from "./groundProtocol";
import { requestGroundPreviews, withGroundPreviews, type GroundPreviewSource } from "./groundPreviews";

const settings = { type: "block", blockSize: 12, blurStrength: 25 } as const;
const placement = { offsetX: 10, offsetY: 20, scaleX: 0.25, scaleY: 0.2, rotation: 0 };
const square = [
  { x: 0, y: 0 },
  { x: 10, y: 0 },
  { x: 10, y: 10 },
];

const steps: GroundStep[] = [
  { kind: "fill", color: "#fff" },
  // Stretched over the 1000 × 1400 canvas.
  { kind: "picture", picture: { url: "app://p/back.png", natural: null, placement: null } },
  // Its size is read from its own file: a preview would give the wrong one.
  { kind: "picture", picture: { url: "app://p/placed.png", natural: null, placement } },
  {
    kind: "panel",
    points: square,
    fill: "#fff",
    picture: { url: "app://p/panel.png", natural: { width: 6000, height: 8000 }, placement },
  },
  { kind: "panel", points: square, fill: "#fff", picture: null },
  {
    kind: "layer",
    url: "app://p/layer.png",
    alpha: 1,
    x: 0,
    y: 0,
    rotation: 0,
    scaleX: 0.5,
    scaleY: 0.5,
    width: 3000,
    height: 2000,
  },
] as unknown as GroundStep[];
const plan: GroundPlan = { width: 1000, height: 1400, steps, settings };

function previewSource(available: (url: string) => boolean = () => true) {
  const released: string[] = [];
  const source = {
    request: vi.fn(),
    acquire: vi.fn(async (url: string) => {
      if (!available(url)) throw new Error(`no preview of ${url}`);
      const preview = `blob:${url}`;
      return { url: preview, release: () => released.push(preview) };
    }),
  } satisfies GroundPreviewSource;
  return { source, released };
}

const urlOf = (step: GroundStep) =>
  step.kind === "layer" ? step.url : step.kind === "picture" || step.kind === "panel" ? step.picture?.url : undefined;

describe("the ground's pictures from previews", () => {
  it("reads each picture from the preview covering the size it is drawn at on the ground", async () => {
    const { source, released } = previewSource();
    const { plan: swapped, release } = await withGroundPreviews(plan, source);
    expect(source.acquire.mock.calls).toEqual([
      ["app://p/back.png", 1400, undefined],
      ["app://p/panel.png", 1600, 8000],
      ["app://p/layer.png", 1500, undefined],
    ]);
    expect(swapped.steps.map(urlOf)).toEqual([
      undefined,
      "blob:app://p/back.png",
      "app://p/placed.png",
      "blob:app://p/panel.png",
      undefined,
      "blob:app://p/layer.png",
    ]);
    // Everything else about the steps stays as planned.
    expect(swapped.steps[3]).toEqual({
      ...steps[3],
      picture: { ...(steps[3] as { picture: object }).picture, url: "blob:app://p/panel.png" },
    });
    expect(released).toEqual([]);
    release();
    expect(released.sort()).toEqual(["blob:app://p/back.png", "blob:app://p/layer.png", "blob:app://p/panel.png"]);
  });

  it("lets go of the previews it pinned when one cannot be had", async () => {
    const { source, released } = previewSource((url) => !url.includes("layer"));
    await expect(withGroundPreviews(plan, source)).rejects.toThrow("no preview of app://p/layer.png");
    expect(released.sort()).toEqual(["blob:app://p/back.png", "blob:app://p/panel.png"]);
  });

  it("keeps the plan as it is without previews", async () => {
    expect((await withGroundPreviews(plan, null)).plan).toBe(plan);
  });

  it("asks ahead for the same previews it will read", () => {
    const { source } = previewSource();
    requestGroundPreviews(steps, { width: 1000, height: 1400 }, source, "nearby");
    expect(source.request.mock.calls).toEqual([
      ["app://p/back.png", 1400, undefined, "nearby"],
      ["app://p/panel.png", 1600, 8000, "nearby"],
      ["app://p/layer.png", 1500, undefined, "nearby"],
    ]);
  });
});
