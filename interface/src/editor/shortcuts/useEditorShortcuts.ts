// Installs the editor's keys on the window for the editor's life. One listener asks the key table
// what a press stands for and runs it: document commands through the editor's command registry,
// file commands through the session's action runner, which shows their failures.

import { useEffect, useRef } from "react";
import type { ToolId } from "../canvas/tools";
import type { EditorAction } from "../session/useSessionController";
import type { EditorStoreView } from "../store/editorStore";
import { isTextEntryTarget, isTypingTarget, PREVENTS_DEFAULT, shortcutFor, type ShortcutCommand } from "./keyMap";

export interface EditorShortcutInputs {
  editor: EditorStoreView;
  run: (action: EditorAction) => Promise<void>;
  saveProject: () => Promise<void>;
  openProject: () => Promise<void>;
  /** Exports the active page as one picture; it reports through the session itself. */
  exportImage: () => void;
  tool: ToolId;
  setMosaicMode: (selectMode: boolean) => void;
  mosaicSelectMode: boolean;
  /** The mosaic tool's own history (its strokes are not the document's undo steps). */
  undoMosaic: () => void;
  redoMosaic: () => void;
  panelEditMode: boolean;
  /** The layer (or panel) whose picture is being cropped, or null. */
  croppingId: string | null;
  togglePanel: () => void;
  modalOpen: boolean;
  menuOpen: boolean;
}

function runShortcut(command: ShortcutCommand, inputs: EditorShortcutInputs): void {
  const { editor, run } = inputs;
  switch (command) {
    case "save":
      void run(inputs.saveProject);
      return;
    case "open":
      void run(inputs.openProject);
      return;
    case "exportImage":
      inputs.exportImage();
      return;
    case "togglePanel":
      inputs.togglePanel();
      return;
    case "undo":
      editor.run("undo");
      return;
    case "redo":
      editor.run("redo");
      return;
    case "nextPage":
      editor.run("stepPage", 1);
      return;
    case "previousPage":
      editor.run("stepPage", -1);
      return;
    case "deleteSelection":
      editor.run("removeLayers", editor.getState().selectedIds);
      return;
    case "clearSelection":
      editor.run("setSelectedId", null);
      return;
    case "toggleMosaicMode":
      inputs.setMosaicMode(!inputs.mosaicSelectMode);
      return;
    case "undoMosaic":
      inputs.undoMosaic();
      return;
    case "redoMosaic":
      inputs.redoMosaic();
      return;
  }
}

export function useEditorShortcuts(inputs: EditorShortcutInputs): void {
  // The listener reads the store and the callbacks of the latest render at each press.
  const latest = useRef(inputs);
  latest.current = inputs;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      // A key already taken (Escape closing a popover, for one) is not the editor's as well.
      if (event.defaultPrevented) return;
      const now = latest.current;
      const command = shortcutFor(event, {
        inField: isTypingTarget(event.target),
        inTextField: isTextEntryTarget(event.target),
        tool: now.tool,
        panelEditMode: now.panelEditMode,
        cropping: now.croppingId !== null,
        modalOpen: now.modalOpen,
        menuOpen: now.menuOpen,
        hasSelection: now.editor.getState().selectedIds.length > 0,
      });
      if (command === null) return;
      if (PREVENTS_DEFAULT.has(command)) event.preventDefault();
      runShortcut(command, now);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
