// The previews the program keeps in a session's cache folder, for tests and benchmarks that start it
// again with the same folders.
import { readdirSync, rmSync } from "node:fs";
import path from "node:path";

const folderOf = (folders) =>
  path.join(folders.cache, "org.brindlework.editor", "previews");

/** The names of the previews kept in the session's folders. */
export function storedPreviews(folders) {
  try {
    return readdirSync(folderOf(folders)).filter((name) =>
      /^[0-9a-f]{64}-\d+$/.test(name),
    );
  } catch {
    return [];
  }
}

/**
 * Waits until some previews are kept and then none more for `quietMs` (the page hands previews
 * over once it has stopped making them), at most `timeout` ms; answers how many are kept.
 */
export async function previewStoreSettled(
  folders,
  { quietMs = 3000, timeout = 60000 } = {},
) {
  const deadline = Date.now() + timeout;
  let count = storedPreviews(folders).length;
  let since = Date.now();
  while (
    Date.now() < deadline &&
    (count === 0 || Date.now() - since < quietMs)
  ) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    const now = storedPreviews(folders).length;
    if (now !== count) {
      count = now;
      since = Date.now();
    }
  }
  return count;
}

/** Removes every kept preview. */
export function clearPreviewStore(folders) {
  rmSync(folderOf(folders), { recursive: true, force: true });
}
