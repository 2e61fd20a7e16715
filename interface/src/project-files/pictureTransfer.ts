// The host side of the page's pictures: handing a new picture over, reading one back, letting go.

import { z } from "zod";
import { callCommand } from "../bridge/callCommand";
import { type HeldPicture, type PictureHost } from "../document/projectAssets";
import { buildBinaryFrame, readBinaryFrame } from "./binaryFrame";

// Made on first use, not while the page starts.
export const HeldPictureSchema = z.lazy(() => z.object({ picture: z.number(), url: z.string() }));

/** Raw reply bytes, whichever form the bridge gave them in. */
export function replyBytes(reply: unknown, what: string): Uint8Array {
  // Tagged rather than `instanceof`: a buffer made in another realm is still a buffer.
  if (Object.prototype.toString.call(reply) === "[object ArrayBuffer]") return new Uint8Array(reply as ArrayBuffer);
  if (ArrayBuffer.isView(reply)) return new Uint8Array(reply.buffer, reply.byteOffset, reply.byteLength);
  throw new Error(`the host did not answer the bytes of ${what}`);
}

// Releases go in one call per turn of the event loop.
let releasing: number[] = [];

function flushReleases(): void {
  const pictures = releasing;
  releasing = [];
  // A picture the host no longer has is no loss; nothing waits for this.
  callCommand("release_pictures", { pictures }).catch(() => undefined);
}

export const hostPictures: PictureHost = {
  async hold(path: string, content: Blob | Uint8Array): Promise<HeldPicture> {
    // A blob's bytes are read straight into the request body: one copy, made by the web view.
    const frame =
      content instanceof Uint8Array
        ? buildBinaryFrame({}, [{ path, bytes: content }])
        : await readBinaryFrame({}, path, content);
    const held = HeldPictureSchema.safeParse(await callCommand("hold_project_picture", frame));
    if (!held.success) throw new Error("the host answered a malformed picture reference");
    return held.data;
  },
  async read(picture: number): Promise<Uint8Array> {
    return replyBytes(await callCommand("read_project_picture", { picture }), `picture ${picture}`);
  },
  release(picture: number): void {
    if (releasing.length === 0) setTimeout(flushReleases, 0);
    releasing.push(picture);
  },
};
