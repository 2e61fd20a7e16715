import { expect, test } from "vitest";
import { PreviewCache } from "./previewCache";

function cacheOf(maxBytes: number) {
  const revoked: string[] = [];
  return { cache: new PreviewCache(maxBytes, (url) => revoked.push(url)), revoked };
}

test("past the byte bound the least recently used previews go and their URLs are revoked", () => {
  const { cache, revoked } = cacheOf(300);
  cache.put("a", 128, "blob:a128", 100);
  cache.put("b", 128, "blob:b128", 100);
  cache.put("c", 128, "blob:c128", 100);
  // Using a makes b the oldest.
  expect(cache.best("a", 128)?.url).toBe("blob:a128");
  cache.put("d", 256, "blob:d256", 150);
  expect(revoked).toEqual(["blob:b128", "blob:c128"]);
  expect(cache.bytes).toBe(250);
  expect(cache.has("a", 128)).toBe(true);
  expect(cache.best("b", 128)).toBeUndefined();
});

test("a pinned preview stays past the bound until it is unpinned", () => {
  const { cache, revoked } = cacheOf(100);
  cache.put("a", 128, "blob:a", 80);
  cache.pin("blob:a");
  cache.put("b", 128, "blob:b", 80);
  expect(revoked).toEqual([]);
  expect(cache.bytes).toBe(160);
  cache.unpin("blob:a");
  expect(revoked).toEqual(["blob:a"]);
});

test("a replaced preview's URL is revoked, and clear revokes every one", () => {
  const { cache, revoked } = cacheOf(1000);
  cache.put("a", 128, "blob:old", 10);
  cache.put("a", 128, "blob:new", 10);
  cache.put("b", 512, "blob:b", 10);
  expect(revoked).toEqual(["blob:old"]);
  cache.clear();
  expect(revoked).toEqual(["blob:old", "blob:new", "blob:b"]);
  expect(cache.bytes).toBe(0);
});

test("the host's URLs of kept previews are let go without being revoked", () => {
  const { cache, revoked } = cacheOf(100);
  cache.put("a", 128, "app://localhost/previews/a-128", 80, false);
  cache.put("b", 128, "blob:b", 80);
  expect(cache.has("a", 128)).toBe(false);
  cache.put("b", 128, "app://localhost/previews/b-128", 10, false);
  cache.clear();
  expect(revoked).toEqual(["blob:b"]);
});

test("the best preview is the wanted step, else the nearest finer, else the finest coarser", () => {
  const { cache } = cacheOf(1000);
  cache.put("a", 128, "blob:128", 1);
  cache.put("a", 512, "blob:512", 1);
  cache.put("a", 2048, "blob:2048", 1);
  cache.put("b", 256, "blob:b", 1);
  expect(cache.best("a", 512)?.url).toBe("blob:512");
  expect(cache.best("a", 256)?.url).toBe("blob:512");
  expect(cache.best("a", 4096)?.url).toBe("blob:2048");
  expect(cache.best("c", 128)).toBeUndefined();
});
