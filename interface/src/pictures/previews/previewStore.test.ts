import { expect, test, vi } from "vitest";
import { hostPreviewStore } from "./previewStore";

function hostOf(answer: (name: string, args: unknown) => unknown) {
  const calls: { name: string; args: unknown }[] = [];
  const call = (name: string, args: unknown) => {
    calls.push({ name, args });
    try {
      return Promise.resolve(answer(name, args));
    } catch (error) {
      return Promise.reject(error);
    }
  };
  return { calls, call };
}

/** The entry names and payload texts of a binary frame. */
function frameEntries(frame: Uint8Array) {
  const length = new DataView(frame.buffer, frame.byteOffset).getUint32(4, true);
  const header = JSON.parse(new TextDecoder().decode(frame.subarray(8, 8 + length))) as {
    entries: { path: string; length: number }[];
  };
  let at = 8 + length;
  return header.entries.map(({ path, length: size }) => {
    const text = new TextDecoder().decode(frame.subarray(at, at + size));
    at += size;
    return `${path}=${text}`;
  });
}

test("the pictures asked for in one turn are asked of the host in one call, each answered its own", async () => {
  const { calls, call } = hostOf(() => [
    { picture: 2, width: 10, height: 20, previews: [{ step: 128, size: 5, url: "app://localhost/previews/x-128" }] },
    { picture: 3, previews: [] },
  ]);
  const store = hostPreviewStore({ call });
  const answers = await Promise.all([store.find(1), store.find(2), store.find(3), store.find(2)]);
  expect(calls).toEqual([{ name: "find_picture_previews", args: { pictures: [1, 2, 3] } }]);
  expect(answers[0]).toBeNull();
  expect(answers[1]).toEqual({
    picture: 2,
    width: 10,
    height: 20,
    previews: [{ step: 128, size: 5, url: "app://localhost/previews/x-128" }],
  });
  expect(answers[2]).toBeNull();
  expect(answers[3]).toEqual(answers[1]);
  // A later turn asks again.
  await store.find(4);
  expect(calls).toHaveLength(2);
});

test.each([
  ["a malformed answer", () => [{ picture: "1" }]],
  [
    "a failing host",
    () => {
      throw new Error("no host");
    },
  ],
])("%s answers no stored previews", async (_what, answer) => {
  const { call } = hostOf(answer);
  expect(await hostPreviewStore({ call }).find(1)).toBeNull();
});

test("what is made is handed over once previews stop coming, in frames of bounded size, failures aside", async () => {
  // The hand-over's delays run on a clock of the test's; reading the blobs stays real.
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  try {
    const { calls, call } = hostOf(() => {
      if (calls.length === 2) throw new Error("disk full");
      return null;
    });
    const store = hostPreviewStore({ call, keepAfterMs: 20, frameBytes: 8 });
    store.keep(1, [{ step: 128, blob: new Blob(["aaaa"]) }]);
    await vi.advanceTimersByTimeAsync(10);
    store.keep(2, [{ step: 256, blob: new Blob(["cc"]) }]);
    await vi.advanceTimersByTimeAsync(10);
    // The last preview put the hand-over off again.
    expect(calls).toEqual([]);
    await vi.advanceTimersByTimeAsync(10);
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    expect(calls.map(({ args }) => frameEntries(args as Uint8Array))).toEqual([["1/128=aaaa", "2/256=cc"]]);

    // A full frame goes at once; one the host fails to keep does not stop the next.
    store.keep(3, [
      { step: 512, blob: new Blob(["bbbbbbbb"]) },
      { step: 1024, blob: new Blob(["dd"]) },
    ]);
    await vi.advanceTimersByTimeAsync(0);
    await vi.waitFor(() => expect(calls).toHaveLength(3));
    expect(calls.map(({ name }) => name)).toEqual(Array(3).fill("store_picture_previews"));
    expect(calls.slice(1).map(({ args }) => frameEntries(args as Uint8Array))).toEqual([
      ["3/512=bbbbbbbb"],
      ["3/1024=dd"],
    ]);
  } finally {
    vi.useRealTimers();
  }
});

test("the host is asked to make one picture's steps a call, and what it does not make, or a fault, is no previews", async () => {
  const made = {
    picture: 4,
    width: 10,
    height: 20,
    previews: [{ step: 128, size: 5, url: "app://localhost/previews/y-128" }],
  };
  const answers: Record<number, () => unknown> = {
    4: () => [made],
    5: () => [],
    6: () => [{ picture: 6, previews: "none" }],
    7: () => {
      throw new Error("no host");
    },
  };
  const { calls, call } = hostOf((name, args) =>
    name === "withdraw_previews" ? null : answers[(args as { pictures: number[] }).pictures[0]](),
  );
  const store = hostPreviewStore({ call });
  const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
  expect(await store.make!(4, [128, 256])).toEqual(made);
  for (const picture of [5, 6, 7]) expect(await store.make!(picture, [128])).toBeNull();
  warn.mockRestore();
  expect(calls[0]).toEqual({ name: "make_picture_previews", args: { request: 1, pictures: [4], steps: [128, 256] } });

  // A request withdrawn while the host works on it is withdrawn there by its number.
  const withdrawn = new AbortController();
  const waiting = store.make!(4, [128], withdrawn.signal);
  withdrawn.abort();
  await waiting;
  expect(calls.slice(-2)).toEqual([
    { name: "make_picture_previews", args: { request: 5, pictures: [4], steps: [128] } },
    { name: "withdraw_previews", args: { request: 5 } },
  ]);
});
