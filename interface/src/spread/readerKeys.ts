// The spread preview's keys: while a reader is up it claims the window's keys; the arrows turn it
// as the page flows (left and right across spreads, up and down the column) and Escape closes it.
// The window shows one reader at a time, which hands its turns to its keys here while it is mounted.

import { useLayoutEffect } from "react";
import { defineContextCommand } from "../editor/commands/contextCommand";
import { fixedArgs, type KeyBinding } from "../editor/commands/keys/keyBinding";
import type { KeyOverlay } from "../editor/commands/keys/modalOverlays";
import { arrowTurn, type ReaderLayout, type ReadingDirection, type Turn } from "./readerRules";

export interface OpenReader {
  readonly layout: ReaderLayout;
  readonly direction: ReadingDirection;
  readonly turn: (by: Turn) => void;
  readonly close: () => void;
}

let openReader: OpenReader | null = null;

/** Hands the mounted reader's turns to its keys, until it goes. */
export function useReaderKeys(reader: OpenReader): void {
  const { layout, direction, turn, close } = reader;
  useLayoutEffect(() => {
    const mounted: OpenReader = { layout, direction, turn, close };
    openReader = mounted;
    return () => {
      if (openReader === mounted) openReader = null;
    };
  }, [layout, direction, turn, close]);
}

export const SPREAD_OVERLAY: KeyOverlay = { name: "spread preview", isOpen: () => openReader !== null };

/** An arrow as the open reader turns it, or null when the arrow does not turn it. */
const turnOf = (key: string): Turn | null =>
  openReader === null ? null : arrowTurn(key, openReader.layout, openReader.direction);

// Whatever has the focus in the reader (its seek slider, too): it takes the arrows from it.
const arrowKey = (arrow: string): KeyBinding<[Turn]> => ({
  overlay: SPREAD_OVERLAY.name,
  test: (press) => press.key === arrow && turnOf(arrow) !== null,
  args: () => [turnOf(arrow) ?? 0],
});

export const turnSpread = defineContextCommand({
  name: "turnSpread",
  labelKey: (_context, by: Turn) => (by < 0 ? "editor.spread.previous" : "editor.spread.next"),
  keys: ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"].map(arrowKey),
  run: (_context, by: Turn) => openReader?.turn(by),
});

export const closeSpreadPreview = defineContextCommand({
  name: "closeSpreadPreview",
  labelKey: "editor.spread.close",
  keys: [{ overlay: SPREAD_OVERLAY.name, test: (press) => press.key === "Escape", args: fixedArgs() }],
  run: () => openReader?.close(),
});

export const SPREAD_COMMANDS = [turnSpread, closeSpreadPreview];
