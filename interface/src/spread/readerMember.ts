// The spread reader as a member of the editor context: the slot the mounted reader puts itself in,
// whose turns and close the reader's keys run on, and what the keys are told of it.
import { useState } from "react";
import type { FeatureKeyState } from "../editor/commands/keys/keySituation";
import type { ContextMemberHooks } from "../editor/context/contextMembers";
import type { EditorContext } from "../editor/context/EditorContext";
import { arrowTurn, type ReaderLayout, type ReadingDirection, type Turn } from "./readerRules";

declare module "../editor/context/EditorContext" {
  interface FeatureContextMembers {
    /** The spread reader that is up, for its keys. */
    spreadReader: ReaderSlot;
  }
}

export interface OpenReader {
  readonly layout: ReaderLayout;
  readonly direction: ReadingDirection;
  readonly turn: (by: Turn) => void;
  readonly close: () => void;
}

export interface ReaderSlot {
  /** The reader that is up, or null. */
  readonly open: () => OpenReader | null;
  /** Puts the mounted reader in the slot; the call returned takes it out again. */
  readonly mount: (reader: OpenReader) => () => void;
}

// The slot changes as the reader mounts and goes, not the context: the keys read it at each press.
function readerSlot(): ReaderSlot {
  let open: OpenReader | null = null;
  return {
    open: () => open,
    mount: (reader) => {
      open = reader;
      return () => {
        if (open === reader) open = null;
      };
    },
  };
}

function useSpreadReaderMember() {
  const [spreadReader] = useState(readerSlot);
  return { spreadReader };
}

export const spreadContextMembers: ContextMemberHooks = {
  names: ["spreadReader"],
  beforeStage: useSpreadReaderMember,
};

/** An arrow as the reader turns it, or null when the arrow does not turn it. */
export const turnOf = (reader: OpenReader | null, key: string): Turn | null =>
  reader === null ? null : arrowTurn(key, reader.layout, reader.direction);

export const READER_ARROWS = ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"];

/** The open reader takes the arrows that turn it in its layout and direction. */
export const spreadKeyState = ({ spreadReader }: EditorContext): FeatureKeyState => {
  const reader = spreadReader.open();
  return { overlayKeys: READER_ARROWS.filter((arrow) => turnOf(reader, arrow) !== null) };
};
