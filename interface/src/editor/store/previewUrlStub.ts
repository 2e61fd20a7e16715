// Test helper: jsdom has no object URLs, so tests count the ones made and released.
import { vi } from "vitest";

export interface PreviewUrlLedger {
  created: string[];
  revoked: string[];
  /** URLs made and not yet released. */
  live(): Set<string>;
  restore(): void;
}

export function stubPreviewUrls(): PreviewUrlLedger {
  const created: string[] = [];
  const revoked: string[] = [];
  const original = { create: URL.createObjectURL, revoke: URL.revokeObjectURL };
  URL.createObjectURL = vi.fn((blob: Blob) => {
    const url = `blob:test/${created.length}/${blob.type}`;
    created.push(url);
    return url;
  });
  URL.revokeObjectURL = vi.fn((url: string) => {
    revoked.push(url);
  });
  return {
    created,
    revoked,
    live: () => new Set(created.filter((url) => !revoked.includes(url))),
    restore() {
      URL.createObjectURL = original.create;
      URL.revokeObjectURL = original.revoke;
    },
  };
}
