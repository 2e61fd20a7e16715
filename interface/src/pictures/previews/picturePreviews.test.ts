import { expect, test } from "vitest";
import { PicturePreviews, type PicturePreviewsOptions } from "./picturePreviews";
import { PreviewCancelled } from "./previewJobs";
import type { StoredPreviews } from "./previewStore";

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Previews over a maker that finishes each decode when told, with readable object URLs. */
function previewsOf(
  natural = { width: 6000, height: 8000 },
  store?: PicturePreviewsOptions["store"],
  lookupPatienceMs = 0,
) {
  const calls: { steps: readonly number[]; finish: () => void; fail: () => void; cancelled: boolean }[] = [];
  let serial = 0;
  const previews = new PicturePreviews({
    store,
    lookupPatienceMs,
    concurrency: 2,
    maxBytes: 1 << 20,
    createUrl: () => `blob:preview/${++serial}`,
    revokeUrl: () => undefined,
    make: (_url, steps, deliver) => {
      let end!: () => void;
      let stop!: (error: Error) => void;
      const done = new Promise<void>((resolve, reject) => ((end = resolve), (stop = reject)));
      const call = {
        steps,
        cancelled: false,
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
      };
      calls.push(call);
      const cancel = () => {
        call.cancelled = true;
        stop(new PreviewCancelled());
      };
      return { done, add: () => undefined, cancel };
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

/** A store that answers each picture id from `kept` when told to, and records what is handed to it. */
function storeOf(kept: Record<number, StoredPreviews>) {
  const asked: { picture: number; answer: (fails?: boolean) => void }[] = [];
  const handed: { picture: number; steps: number[] }[] = [];
  const store: PicturePreviewsOptions["store"] = {
    pictureOf: (url) => Promise.resolve(Number(/\/pictures\/(\d+)-/.exec(url)?.[1] ?? NaN) || null),
    previews: {
      find: (picture) =>
        new Promise((resolve, reject) =>
          asked.push({
            picture,
            answer: (fails) => (fails ? reject(new Error("no host")) : resolve(kept[picture] ?? null)),
          }),
        ),
      keep: (picture, made) => handed.push({ picture, steps: made.map(({ step }) => step) }),
    },
  };
  return { store, asked, handed };
}

const kept256 = (picture: number): StoredPreviews => ({
  width: 6000,
  height: 8000,
  previews: [
    { step: 128, size: 10, url: `app://localhost/previews/${picture}-128` },
    { step: 256, size: 20, url: `app://localhost/previews/${picture}-256` },
  ],
});

test("a picture with kept previews is shown from them once they come, its decode stopped, and only steps it lacks are decoded", async () => {
  const { store, asked, handed } = storeOf({ 1: kept256(1) });
  const { previews, calls } = previewsOf(undefined, store);
  const changes: string[] = [];
  previews.subscribe(picture, () => changes.push(previews.shown(picture, 200) ?? "none"));
  previews.request(picture, 200);
  previews.request(`${picture}#2`, 100);
  await settle();
  // One question for the picture, however many sizes and copies ask; the decode does not wait for it.
  expect(asked.map(({ picture }) => picture)).toEqual([1]);
  expect(calls.map(({ steps }) => steps)).toEqual([[256, 128]]);
  asked[0].answer();
  await settle();
  expect(changes).toEqual(["app://localhost/previews/1-256"]);
  expect(calls.map(({ cancelled }) => cancelled)).toEqual([true]);

  const finer = previews.acquire(picture, 1000);
  await settle();
  expect(calls.map(({ steps }) => steps)).toEqual([[256, 128], [1024]]);
  calls[1].finish();
  expect((await finer).url).toMatch(/^blob:preview\//);
  await settle();
  // What was kept is not handed over again; the decoded step is.
  expect(handed).toEqual([{ picture: 1, steps: [1024] }]);
  expect(asked).toHaveLength(1);
});

test("a decode waits a moment for the store: kept previews within it are shown without one, a miss decodes at once", async () => {
  const { store, asked } = storeOf({ 1: kept256(1) });
  const { previews, calls } = previewsOf(undefined, store, 60_000);
  const other = "app://localhost/pictures/7-1";
  previews.request(picture, 200);
  previews.request(other, 200);
  await settle();
  expect(calls).toEqual([]);
  asked[0].answer();
  asked[1].answer();
  await settle();
  expect(previews.shown(picture, 200)).toBe("app://localhost/previews/1-256");
  // Only the picture with nothing kept is decoded, as soon as the answer says so.
  expect(calls.map(({ steps }) => steps)).toEqual([[256]]);
});

test("a picture with none kept, or whose store fails, is decoded as asked, and what is made is kept", async () => {
  const { store, asked, handed } = storeOf({});
  const { previews, calls } = previewsOf(undefined, store);
  const other = "app://localhost/pictures/7-1";
  previews.request(picture, 200);
  previews.request(other, 200);
  await settle();
  expect(calls.map(({ steps }) => steps)).toEqual([[256], [256]]);
  asked[0].answer();
  asked[1].answer(true);
  await settle();
  expect(calls.map(({ steps, cancelled }) => [steps, cancelled])).toEqual([
    [[256], false],
    [[256], false],
  ]);
  calls[0].finish();
  calls[1].finish();
  await settle();
  expect(previews.shown(picture, 200)).toMatch(/^blob:preview\//);
  expect(handed).toEqual([
    { picture: 1, steps: [256] },
    { picture: 7, steps: [256] },
  ]);
});

test("a picture just made in the page is decoded without waiting for the store, which may answer first", async () => {
  const made = "blob:page/3";
  const { store, asked } = storeOf({ 3: kept256(3) });
  const { previews, calls } = previewsOf(undefined, { ...store!, pictureOf: () => Promise.resolve(3) });
  previews.request(made, 200);
  await settle();
  expect(calls.map(({ steps }) => steps)).toEqual([[256]]);
  asked[0].answer();
  await settle();
  expect(previews.shown(made, 200)).toBe("app://localhost/previews/3-256");
});

/** `storeOf` whose host also makes previews, when told to, of the pictures in `makes` (null: it does not). */
function makingStoreOf(makes: Record<number, StoredPreviews | null>) {
  const { store, asked, handed } = storeOf({});
  const making: { picture: number; steps: readonly number[]; withdrawn?: AbortSignal; answer: () => void }[] = [];
  const previews = {
    ...store!.previews,
    make: (picture: number, steps: readonly number[], withdrawn?: AbortSignal) =>
      new Promise<StoredPreviews | null>((resolve) =>
        making.push({ picture, steps, withdrawn, answer: () => resolve(makes[picture] ?? null) }),
      ),
  };
  return { store: { ...store!, previews }, asked, handed, making };
}

const madeByHost = (picture: number): StoredPreviews => ({
  width: 6000,
  height: 8000,
  previews: [128, 256, 512, 1024, 2048].map((step) => ({
    step,
    size: step,
    url: `app://localhost/previews/${picture}-${step}`,
  })),
});

test("a picture with none kept is made by the host before any decode in the page; one the host does not make is decoded there", async () => {
  const { store, asked, handed, making } = makingStoreOf({ 1: madeByHost(1), 7: null });
  const { previews, calls } = previewsOf(undefined, store);
  const other = "app://localhost/pictures/7-1";
  previews.request(picture, 200);
  previews.request(other, 200);
  await settle();
  for (const question of asked) question.answer();
  await settle();
  // Every step up to the one the page would decode at, so that finer ones asked for later are there.
  expect(making.map(({ picture, steps }) => [picture, steps])).toEqual([
    [1, [128, 256, 512, 1024, 2048]],
    [7, [128, 256, 512, 1024, 2048]],
  ]);
  expect(calls).toEqual([]);

  making[0].answer();
  await settle();
  expect(previews.shown(picture, 200)).toBe("app://localhost/previews/1-256");
  expect((await previews.acquire(picture, 1500)).url).toBe("app://localhost/previews/1-2048");

  making[1].answer();
  await settle();
  expect(calls.map(({ steps }) => steps)).toEqual([[256]]);
  calls[0].finish();
  await settle();
  expect(previews.shown(other, 200)).toMatch(/^blob:preview\//);
  // A picture the host did not make is not asked of it again.
  previews.request(other, 1000);
  await settle();
  expect(calls.map(({ steps }) => steps)).toEqual([[256], [1024]]);
  expect(making.map(({ picture }) => picture)).toEqual([1, 7]);
  // What the host made it keeps; what the page made is handed over.
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(handed).toEqual([{ picture: 7, steps: [256] }]);
});

test("pictures go to the host as the queue lets them, made ahead on part of the workers, and not at all once withdrawn before their turn; a request the page no longer needs is withdrawn there", async () => {
  const { store, asked, making } = makingStoreOf({ 1: madeByHost(1), 2: madeByHost(2), 3: madeByHost(3) });
  const { previews } = previewsOf(undefined, store);
  const ahead = ["app://localhost/pictures/2-1", "app://localhost/pictures/3-1"];
  for (const url of ahead) previews.request(url, 200, undefined, "ahead");
  previews.request(picture, 200);
  await settle();
  for (const question of asked) question.answer();
  await settle();
  // Two at once, of which one made ahead, so the page shown is read at once.
  expect(making.map(({ picture }) => picture).sort()).toEqual([1, 2]);

  // Another picture of the page shown takes the worker of the one made ahead, which is asked for
  // again later: the host goes on with it.
  previews.request("app://localhost/pictures/4-1", 200);
  await settle();
  for (const question of asked) question.answer();
  await settle();
  expect(making.map(({ picture }) => picture)).toContain(4);
  expect(making.every(({ withdrawn }) => withdrawn?.aborted === false)).toBe(true);

  previews.withdrawAhead();
  for (const request of making) request.answer();
  await settle();
  expect(making.map(({ picture }) => picture)).not.toContain(3);
  expect(previews.shown(picture, 200)).toBe("app://localhost/previews/1-256");
});

test("a request to the host whose picture's kept previews come meanwhile is withdrawn there", async () => {
  const { store, asked, making } = makingStoreOf({ 1: madeByHost(1) });
  const kept = storeOf({ 1: kept256(1) });
  const { previews } = previewsOf(undefined, {
    ...store,
    previews: { ...store.previews, find: kept.store!.previews.find },
  });
  previews.request(picture, 200);
  await settle();
  expect(making.map(({ picture, withdrawn }) => [picture, withdrawn?.aborted])).toEqual([[1, false]]);
  kept.asked[0].answer();
  await settle();
  expect(previews.shown(picture, 200)).toBe("app://localhost/previews/1-256");
  expect(making[0].withdrawn?.aborted).toBe(true);
  expect(asked).toEqual([]);
});

test("a step the host did not make of a picture it made others of is made in the page, once", async () => {
  const partly = madeByHost(1);
  partly.previews = partly.previews.filter(({ step }) => step < 2048);
  const { store, asked, making } = makingStoreOf({ 1: partly });
  const { previews, calls } = previewsOf(undefined, store);
  const finest = previews.acquire(picture, 1500);
  await settle();
  for (const question of asked) question.answer();
  making[0].answer();
  await settle();
  expect(previews.shown(picture, 200)).toBe("app://localhost/previews/1-256");
  expect(calls.map(({ steps }) => steps)).toEqual([[2048]]);
  calls[0].finish();
  expect((await finest).url).toMatch(/^blob:preview\//);
  await settle();
  expect(making.map(({ picture }) => picture)).toEqual([1]);
});
