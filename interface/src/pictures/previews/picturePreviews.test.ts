import { expect, test } from "vitest";
import { PicturePreviews } from "./picturePreviews";

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Previews over a maker that finishes each decode when told, with readable object URLs. */
function previewsOf(natural = { width: 6000, height: 8000 }) {
  const calls: { steps: readonly number[]; finish: () => void; fail: () => void }[] = [];
  let serial = 0;
  const previews = new PicturePreviews({
    concurrency: 2,
    maxBytes: 1 << 20,
    createUrl: () => `blob:preview/${++serial}`,
    revokeUrl: () => undefined,
    make: (_url, steps, deliver) => {
      let end!: () => void;
      let stop!: (error: Error) => void;
      const done = new Promise<void>((resolve, reject) => ((end = resolve), (stop = reject)));
      calls.push({
        steps,
        finish: () => {
          deliver({
            ...natural,
            previews: steps
              .filter((step) => step < Math.max(natural.width, natural.height))
              .map((step) => ({ step, blob: new Blob([String(step)]) })),
          });
          end();
        },
        fail: () => stop(new Error("cannot decode")),
      });
      return { done, add: () => undefined };
    },
  });
  return { previews, calls };
}

const picture = "app://localhost/pictures/1-2";

test("a zoom shows the preview there is until the finer one is made, and copies share previews", async () => {
  const { previews, calls } = previewsOf();
  expect(previews.shown(picture, 200)).toBeNull();
  previews.request(picture, 200);
  await settle();
  calls[0].finish();
  await settle();
  const coarse = previews.shown(picture, 200);
  expect(coarse).toMatch(/^blob:preview\//);

  previews.request(`${picture}#3`, 1500);
  expect(previews.shown(`${picture}#3`, 1500)).toBe(coarse);
  await settle();
  expect(calls.map(({ steps }) => steps)).toEqual([[256], [2048]]);
  calls[1].finish();
  await settle();
  expect(previews.shown(picture, 1500)).not.toBe(coarse);
});

test("the original is shown where no step is smaller than it, and where it cannot be decoded", async () => {
  const { previews, calls } = previewsOf({ width: 300, height: 200 });
  expect(previews.shown(picture, 5000)).toBe(picture);
  expect(previews.shown(picture, 200, 250)).toBe(picture);
  expect(previews.shown("data:image/svg+xml,<svg/>", 200)).toBe("data:image/svg+xml,<svg/>");

  const acquired = previews.acquire(picture, 400);
  await settle();
  calls[0].finish();
  // Once decoded the picture is known to be smaller than the step: its original it is.
  expect((await acquired).url).toBe(picture);

  const other = "app://localhost/pictures/9-9";
  previews.request(other, 100);
  await settle();
  calls[1].fail();
  await settle();
  expect(previews.shown(other, 100)).toBe(other);
});
