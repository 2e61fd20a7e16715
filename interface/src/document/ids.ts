// Identifiers of pages, gallery pictures and layers.

/**
 * A random UUID; where the platform offers none (an insecure origin hides crypto.randomUUID), the
 * milliseconds since the epoch, "-" and a random fraction.
 */
export function randomId(): string {
  const uuid = globalThis.crypto?.randomUUID;
  if (typeof uuid === "function") return uuid.call(globalThis.crypto);
  return `${Date.now()}-${Math.random()}`;
}

/** The id of the first page of a new project. */
export const FIRST_PAGE_ID = "page-1";

export function newPageId(): string {
  return `page-${randomId()}`;
}

export function newUploadId(): string {
  return `upload-${randomId()}`;
}

export function newLayerId(): string {
  return randomId();
}
