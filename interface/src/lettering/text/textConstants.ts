// The constants shared by both text renderers and the text tool.

import { DEFAULT_TEXT_FONT, defaultTextForm } from "../../document/project";
import { MAX_NAME_LENGTH, type TextForm, type TextLayer } from "../../document/schema";
import { cutToUtf16Length } from "../../document/textLimits";

/** Distance between lines, and between vertical columns, as a multiple of the font size. */
export const LINE_HEIGHT = 1.05;
export const TEXT_MITER_LIMIT = 10;
/** How far along the free space a line moves for each alignment. */
export const ALIGN_FRACTION = { start: 0, center: 0.5, end: 1 } as const;
export const MIN_TEXT_SIZE = 8;
export const MAX_TEXT_SIZE = 400;
/** The name of a text layer whose text is empty. */
export const EMPTY_TEXT_LAYER_NAME = "Text";

export const DEFAULT_TEXT_FORM: Readonly<TextForm> = Object.freeze(defaultTextForm());

/** What the font pickers offer while the system font list is empty. */
export const DEFAULT_FONTS: readonly string[] = Object.freeze([
  DEFAULT_TEXT_FONT,
  "Noto Serif CJK JP",
  "Hiragino Kaku Gothic ProN",
  "Hiragino Mincho ProN",
  "Yu Gothic",
  "Yu Mincho",
  "Noto Sans JP",
  "Noto Serif JP",
  "Arial",
  "Georgia",
]);

export const TEXT_STATUS = {
  required: "editor.status.textRequired",
  updated: "editor.status.textUpdated",
  inserted: "editor.status.textInserted",
} as const;

/** The text keys a layer and the form share, the optional ones included. */
export const TEXT_FORM_KEYS = [
  "text",
  "font",
  "size",
  "fill",
  "fillGradient",
  "stroke",
  "strokeWidth",
  "orientation",
  "align",
  "lineJoin",
] as const satisfies readonly (keyof TextForm & keyof TextLayer)[];

/** Whatever is shaped like a text form: a text layer, the form, a preview. */
export type TextLook = Pick<TextForm, (typeof TEXT_FORM_KEYS)[number]> & { opacity?: number };

/** A size field's value as a stored size: not a number gives the minimum. */
export function clampTextSize(value: unknown): number {
  const number =
    typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : NaN;
  if (Number.isNaN(number)) return MIN_TEXT_SIZE;
  return Math.min(MAX_TEXT_SIZE, Math.max(MIN_TEXT_SIZE, Math.round(number)));
}

/** CR LF, a lone CR and a lone LF each end a line. */
export function splitTextLines(text: string): string[] {
  return text.split(/\r\n|\r|\n/);
}

/** A text layer's name: its text within the document's name limit, never cut inside a character. */
export function textLayerName(text: string): string {
  return text === "" ? EMPTY_TEXT_LAYER_NAME : cutToUtf16Length(text, MAX_NAME_LENGTH);
}

export function isBlankText(text: string): boolean {
  return text.trim() === "";
}
