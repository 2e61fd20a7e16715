// The previews the host keeps across runs, in the user's cache, by the content of each picture: the
// page asks for them before decoding a picture it has no preview of, and hands over what its workers
// made. The host names a picture's previews by a digest of the picture's bytes, which it works out
// itself; the page knows pictures only by the host's ids. A failure either way is no error for the
// user: the picture is decoded as if nothing were kept.

import { z } from "zod";
import { callCommand, type CommandName } from "../../bridge/callCommand";
import type { CommandArgs } from "../../bridge/transport";
import { readBinaryFrameOfBlobs } from "../../project-files";
import type { KeptPreview, MadePreview } from "./previewJobs";

/** A kept preview, shown from the host's URL: not an object URL, never revoked. */
export type StoredPreview = KeptPreview;

export interface StoredPreviews {
  /** The original's size, when the host could read it from the picture. */
  width?: number;
  height?: number;
  previews: StoredPreview[];
}

/** Where previews are kept between runs. */
export interface PreviewStore {
  /** The previews kept of the picture, or null when there are none (or the host cannot tell). */
  find(picture: number): Promise<StoredPreviews | null>;
  /** Hands previews of the picture over to be kept; nothing waits for it. */
  keep(picture: number, previews: readonly MadePreview[]): void;
  /**
   * Has the host make the picture's previews at the steps (those smaller than the picture) and keep
   * them; null where it does not (not a picture it reads, or it failed, or `withdrawn` was aborted
   * first): the page makes them then.
   */
  make?(picture: number, steps: readonly number[], withdrawn?: AbortSignal): Promise<StoredPreviews | null>;
}

// Made on first use, not while the page starts.
const FoundSchema = z.lazy(() =>
  z.array(
    z.object({
      picture: z.number(),
      width: z.number().optional(),
      height: z.number().optional(),
      previews: z.array(z.object({ step: z.number(), size: z.number(), url: z.string() })),
    }),
  ),
);

export interface HostPreviewStoreOptions {
  call?: (name: CommandName, args: CommandArgs) => Promise<unknown>;
  /** How long the hand-overs wait after the last preview made, so that they go after the user's work. */
  keepAfterMs?: number;
  /** The bound on one hand-over's bytes; more go in further calls. */
  frameBytes?: number;
}

/**
 * The host's store: lookups asked in one turn go in one call, hand-overs in calls of bounded size,
 * and each picture the host is to make goes in a call of its own, so that the page's queue decides
 * which the host reads first and which not at all.
 */
export function hostPreviewStore({
  call = callCommand,
  keepAfterMs = 1500,
  frameBytes = 32 * 1024 * 1024,
}: HostPreviewStoreOptions = {}): PreviewStore {
  let asking = new Map<number, ((found: StoredPreviews | null) => void)[]>();
  const handing: { picture: number; preview: MadePreview }[] = [];
  let handingBytes = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let requests = 0;

  const ask = async () => {
    const waiting = asking;
    asking = new Map();
    let found: z.infer<typeof FoundSchema> = [];
    try {
      const parsed = FoundSchema.safeParse(await call("find_picture_previews", { pictures: [...waiting.keys()] }));
      if (parsed.success) found = parsed.data;
      else console.warn("the host answered malformed stored previews");
    } catch (error) {
      console.warn("no stored previews:", error);
    }
    const byPicture = new Map(found.map((item) => [item.picture, item]));
    for (const [picture, resolvers] of waiting) {
      const item = byPicture.get(picture);
      const answer = item && item.previews.length > 0 ? { ...item } : null;
      for (const resolve of resolvers) resolve(answer);
    }
  };

  const hand = async () => {
    timer = undefined;
    while (handing.length > 0) {
      let bytes = 0;
      let count = 0;
      while (count < handing.length && (count === 0 || bytes + handing[count].preview.blob.size <= frameBytes))
        bytes += handing[count++].preview.blob.size;
      const batch = handing.splice(0, count);
      handingBytes -= bytes;
      try {
        const frame = await readBinaryFrameOfBlobs(
          {},
          batch.map(({ picture, preview }) => ({ path: `${picture}/${preview.step}`, bytes: preview.blob })),
        );
        await call("store_picture_previews", frame);
      } catch (error) {
        console.warn("previews not kept:", error);
      }
    }
  };

  return {
    async make(picture, steps, withdrawn) {
      const request = ++requests;
      // The host stops reading the picture, and reads none not started.
      const withdraw = () =>
        void call("withdraw_previews", { request }).catch((error: unknown) =>
          console.warn("previews not withdrawn:", error),
        );
      withdrawn?.addEventListener("abort", withdraw, { once: true });
      try {
        const parsed = FoundSchema.safeParse(
          await call("make_picture_previews", { request, pictures: [picture], steps }),
        );
        if (!parsed.success) {
          console.warn("the host answered malformed previews");
          return null;
        }
        const item = parsed.data.find((found) => found.picture === picture);
        return item && item.previews.length > 0 ? { ...item } : null;
      } catch (error) {
        console.warn("no previews made by the host:", error);
        return null;
      } finally {
        withdrawn?.removeEventListener("abort", withdraw);
      }
    },
    find(picture) {
      return new Promise((resolve) => {
        if (asking.size === 0) setTimeout(() => void ask(), 0);
        const resolvers = asking.get(picture) ?? [];
        resolvers.push(resolve);
        asking.set(picture, resolvers);
      });
    },
    keep(picture, previews) {
      for (const preview of previews) {
        handing.push({ picture, preview });
        handingBytes += preview.blob.size;
      }
      // Each new preview puts the hand-over off again, as the user may be waiting for the next one;
      // only a full frame goes at once, so that what waits stays bounded.
      if (timer !== undefined) clearTimeout(timer);
      timer = setTimeout(() => void hand(), handingBytes >= frameBytes ? 0 : keepAfterMs);
    },
  };
}
