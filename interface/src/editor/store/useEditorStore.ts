// The editor store for React: one store per mounted editor, re-rendering on every change.

import { useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import type { ProjectDefaults } from "../../document/project";
import { createEditorStore, type EditorStore, type EditorStoreView } from "./editorStore";

export interface UseEditorStoreOptions {
  /** Hears every status the store reports by itself, so the editor's flash can show some of them. */
  onStatus?: (key: string) => void;
}

/** Builds the view handed to components: the current state with every operation. */
export function editorStoreView(store: EditorStore): EditorStoreView {
  return { ...store, ...store.getState() };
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
  const [store] = useState(() =>
    createEditorStore({ projectDefaults, onStatus: (key) => onStatus.current?.(key) }),
  );

  const paper = projectDefaults?.paper;
  const gutterMm = projectDefaults?.gutterMm;
  useEffect(() => {
    store.setProjectDefaults(paper !== undefined && gutterMm !== undefined ? { paper, gutterMm } : null);
  }, [store, paper, gutterMm]);

  const state = useSyncExternalStore(store.subscribe, store.getState);
  return useMemo(() => editorStoreView(store), [store, state]);
}
