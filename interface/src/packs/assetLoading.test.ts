import { afterEach, describe, expect, it, vi } from "vitest";

import { loadPackAssetSvg, peekPackAssetSvg, readPackAssetSvg } from "./assetLoading";

type Invoke = (name: string, args?: unknown) => Promise<unknown>;

function stubHost(invoke: Invoke) {
  const spy = vi.fn(invoke);
  window.__brindlework = { invoke: spy, listen: async () => () => {} };
  return spy;
}

afterEach(() => {
  delete window.__brindlework;
});

// The cache lives as long as the module, so every test uses asset ids of its own.
describe("readPackAssetSvg", () => {
  it("falls back to the vertical artwork when the horizontal read fails", async () => {
    const invoke = stubHost(async (_name, args) => {
      const { orientation } = args as { orientation: string };
      if (orientation === "horizontal") throw "I/O error: No such file or directory";
      return "<svg>vertical</svg>";
    });
    await expect(readPackAssetSvg("p", "fallback", "horizontal")).resolves.toBe("<svg>vertical</svg>");
    expect(invoke.mock.calls.map((call) => call[1])).toEqual([
      { packId: "p", assetId: "fallback", orientation: "horizontal" },
      { packId: "p", assetId: "fallback", orientation: "vertical" },
    ]);
  });

  it("reads vertically for any orientation other than horizontal and rejects with the host's text", async () => {
    const invoke = stubHost(async () => {
      throw "invalid input: asset is not installed: gone";
    });
    await expect(readPackAssetSvg("p", "gone", "sideways")).rejects.toBe("invalid input: asset is not installed: gone");
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke.mock.calls[0][1]).toEqual({ packId: "p", assetId: "gone", orientation: "vertical" });
  });
});

describe("loadPackAssetSvg", () => {
  it("shares a request in flight and answers later calls from the cache", async () => {
    let release: (text: string) => void = () => {};
    const invoke = stubHost(() => new Promise((resolve) => (release = resolve)));
    expect(peekPackAssetSvg("p", "shared", "vertical")).toBeUndefined();
    const first = loadPackAssetSvg("p", "shared", "vertical");
    const second = loadPackAssetSvg("p", "shared", "vertical");
    expect(second).toBe(first);
    release("<svg/>");
    await expect(first).resolves.toBe("<svg/>");
    await expect(loadPackAssetSvg("p", "shared", "vertical")).resolves.toBe("<svg/>");
    expect(peekPackAssetSvg("p", "shared", "vertical")).toBe("<svg/>");
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  it("keys by orientation, caching the fallback text under the horizontal key", async () => {
    stubHost(async (_name, args) => {
      if ((args as { orientation: string }).orientation === "horizontal")
        throw "invalid input: asset has no horizontal variant: keyed";
      return "<svg>v</svg>";
    });
    await loadPackAssetSvg("p", "keyed", "horizontal");
    expect(peekPackAssetSvg("p", "keyed", "horizontal")).toBe("<svg>v</svg>");
    expect(peekPackAssetSvg("p", "keyed", "vertical")).toBeUndefined();
  });

  it("does not cache a failure, so the next call asks the host again", async () => {
    let calls = 0;
    const invoke = stubHost(async () => {
      calls += 1;
      if (calls === 1) throw "I/O error: busy";
      return "<svg>ok</svg>";
    });
    const failing = [loadPackAssetSvg("p", "retry", "vertical"), loadPackAssetSvg("p", "retry", "vertical")];
    await expect(failing[0]).rejects.toBe("I/O error: busy");
    await expect(failing[1]).rejects.toBe("I/O error: busy");
    expect(peekPackAssetSvg("p", "retry", "vertical")).toBeUndefined();
    await expect(loadPackAssetSvg("p", "retry", "vertical")).resolves.toBe("<svg>ok</svg>");
    expect(invoke).toHaveBeenCalledTimes(2);
  });
});
