// Cutting texts to a length counted in UTF-16 code units, as the document's bounds count them.

import { z } from "zod";

const isHighSurrogate = (unit: number) => unit >= 0xd800 && unit <= 0xdbff;
const isLowSurrogate = (unit: number) => unit >= 0xdc00 && unit <= 0xdfff;

/**
 * The longest prefix of `text` of at most `maxUnits` code units. A cut never splits a surrogate
 * pair: a lone surrogate cannot be encoded as UTF-8, so the document could not be saved.
 */
export function cutToUtf16Length(text: string, maxUnits: number): string {
  if (text.length <= maxUnits) return text;
  let end = Math.max(0, Math.floor(maxUnits));
  if (end > 0 && isHighSurrogate(text.charCodeAt(end - 1)) && isLowSurrogate(text.charCodeAt(end))) end -= 1;
  return text.slice(0, end);
}

/**
 * A string of at most `maxUnits` UTF-16 code units. zod's own `max` counts code points, so 200 emoji
 * (400 units) would pass a bound of 255 that the host, counting units, refuses.
 */
export const utf16String = (maxUnits: number) =>
  z.string().superRefine((value, context) => {
    if (value.length <= maxUnits) return;
    context.addIssue({
      code: "too_big",
      origin: "string",
      maximum: maxUnits,
      inclusive: true,
      input: value,
      message: `Too big: expected string to have <=${maxUnits} UTF-16 code units`,
    });
  });
