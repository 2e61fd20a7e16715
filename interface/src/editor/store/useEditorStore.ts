// The editor store for React: one store per mounted editor with every command bound to it,
// re-rendering on every change.

import { useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import type { ProjectDefaults } from "../../document/project";
import { createEditor, editorView, type EditorOptions } from "../commands/editor";
import type { EditorStoreView } from "./editorStore";

export interface UseEditorStoreOptions {
  /** Hears every status the store reports by itself, so the editor's flash can show some of them. */
  onStatus?: (key: string) => void;
  /** The document commands of the features the editor is assembled with; read when the store is made. */
  commands?: EditorOptions["commands"];
}

/**
 * The editor's store. `projectDefaults` come from the application settings on every render; a
 * change of their paper or gutter replaces a new, untouched project.
 */
export function useEditorStore(
  projectDefaults: ProjectDefaults | null | undefined,
  options: UseEditorStoreOptions = {},
): EditorStoreView {
  const onStatus = useRef(options.onStatus);
  useLayoutEffect(() => {
    onStatus.current = options.onStatus;
  });
  const [editor] = useState(() =>
    createEditor({ projectDefaults, onStatus: (key) => onStatus.current?.(key), commands: options.commands }),
  );

  const paper = projectDefaults?.paper;
  const gutterMm = projectDefaults?.gutterMm;
  useEffect(() => {
    editor.setProjectDefaults(paper !== undefined && gutterMm !== undefined ? { paper, gutterMm } : null);
  }, [editor, paper, gutterMm]);

  const state = useSyncExternalStore(editor.subscribe, editor.getState);
  return useMemo(() => editorView(editor, state), [editor, state]);
}
