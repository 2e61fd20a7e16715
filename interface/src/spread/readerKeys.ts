// The spread preview's keys: while a reader is up it claims the window's keys; the arrows turn it
// as the page flows (left and right across spreads, up and down the column) and Escape closes it.
// The mounted reader puts itself in the editor's reader slot, which the keys run on.

import { useLayoutEffect } from "react";
import { defineContextCommand } from "../editor/commands/contextCommand";
import { fixedArgs, type KeyBinding } from "../editor/commands/keys/keyBinding";
import type { KeyOverlay } from "../editor/commands/keys/modalOverlays";
import { useEditorValue, type EditorContext } from "../editor/context/EditorContext";
import { READER_ARROWS, turnOf, type OpenReader } from "./readerMember";

/** Puts the mounted reader in the editor's reader slot, until it goes. */
export function useReaderKeys(reader: OpenReader): void {
  const slot = useEditorValue(({ spreadReader }) => spreadReader);
  const { layout, direction, turn, close } = reader;
  useLayoutEffect(() => slot.mount({ layout, direction, turn, close }), [slot, layout, direction, turn, close]);
}

export const SPREAD_OVERLAY: KeyOverlay = {
  name: "spread preview",
  isOpen: ({ spreadReader }) => spreadReader.open() !== null,
};

const arrowTurnOf = ({ spreadReader }: EditorContext, arrow: string) => turnOf(spreadReader.open(), arrow);

// Whatever has the focus in the reader (its seek slider, too): it takes the arrows that turn it.
const arrowKey = (arrow: string): KeyBinding<[string]> => ({
  overlay: SPREAD_OVERLAY.name,
  test: (press, at) => press.key === arrow && at.overlayKeys.includes(arrow),
  args: fixedArgs(arrow),
});

export const turnSpread = defineContextCommand({
  name: "turnSpread",
  labelKey: (context, arrow: string) =>
    (arrowTurnOf(context, arrow) ?? 0) < 0 ? "editor.spread.previous" : "editor.spread.next",
  keys: READER_ARROWS.map(arrowKey),
  run: (context, arrow: string) => {
    const by = arrowTurnOf(context, arrow);
    if (by !== null) context.spreadReader.open()?.turn(by);
  },
});

export const closeSpreadPreview = defineContextCommand({
  name: "closeSpreadPreview",
  labelKey: "editor.spread.close",
  keys: [{ overlay: SPREAD_OVERLAY.name, test: (press) => press.key === "Escape", args: fixedArgs() }],
  run: ({ spreadReader }) => spreadReader.open()?.close(),
});

export const SPREAD_COMMANDS = [turnSpread, closeSpreadPreview];
