// The editor's file workflow as the user meets it: open, save and new with their dialogs and
// overlays, the action runner through which every failing action shows its error, the system font
// list and the page title.

import { useCallback, useEffect, useEffectEvent, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { listSystemFonts } from "../../bridge/systemFonts";
import type { PackRegistry } from "../../packs/registry";
import { chooseProjectToOpen } from "../../bridge/projectDialogs";
import { confirmAction } from "../../shared/confirmAction";
import { afterNextPaint } from "../../shared/deferredComponent";
import type { FlashController } from "../../shared/flash/useFlash";
import type { EditorStoreView } from "../store/editorStore";
import { STATUS } from "../store/statusKeys";
import { actionErrorMessage } from "./actionErrors";
import { projectPageTitle } from "./pageTitle";

export type EditorAction = () => unknown;
/** An export, handed the callback that raises the exporting overlay once its destination is known. */
export type ExportAction<T> = (beginExporting: () => void) => Promise<T>;

export interface SessionController {
  /** The current action error, shown in the alert above the stage. */
  error: string | null;
  opening: boolean;
  saving: boolean;
  exporting: boolean;
  fonts: string[];
  /** Runs an action and records its failure in `error`; never fails itself. */
  run: (action: EditorAction) => Promise<void>;
  openProject: () => Promise<void>;
  saveProject: () => Promise<void>;
  newProject: () => Promise<void>;
  exportWith: <T>(action: ExportAction<T>) => Promise<T>;
  loadFonts: () => Promise<void>;
}

export interface SessionOptions {
  editor: EditorStoreView;
  registry: PackRegistry;
  flash: FlashController;
  requestedPath: string | null;
  onRequestedPathHandled: () => void;
}

export function useSessionController(options: SessionOptions): SessionController {
  const { editor, registry, flash, requestedPath, onRequestedPathHandled } = options;
  // The operations read the editor that stays the same object, so they keep their identity.
  const { store } = editor;
  const { show: showFlash } = flash;
  const { names: packNames } = registry;
  const { t, i18n } = useTranslation();
  const [error, setError] = useState<string | null>(null);
  const [opening, setOpening] = useState(false);
  const [saving, setSaving] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [fonts, setFonts] = useState<string[]>([]);

  // A new language makes a new `t`, and with it a new runner.
  const run = useCallback(
    async (action: EditorAction) => {
      setError(null);
      try {
        await action();
      } catch (failure) {
        setError(actionErrorMessage(failure, t));
      }
    },
    [t],
  );

  const openPath = useCallback(
    async (path: string) => {
      setOpening(true);
      try {
        await store.openProject(path);
      } finally {
        setOpening(false);
      }
    },
    [store],
  );

  const openProject = useCallback(async () => {
    const path = await chooseProjectToOpen();
    if (path) await openPath(path);
  }, [openPath]);

  const saveProject = useCallback(async () => {
    try {
      // The overlay waits for the destination, so a cancelled dialog never shows it.
      const saved = await store.saveProject(packNames, () => setSaving(true));
      if (saved !== null) showFlash(STATUS.projectSaved);
    } finally {
      setSaving(false);
    }
  }, [store, packNames, showFlash]);

  const newProject = useCallback(async () => {
    if (!(await confirmAction(t("editor.header.newProjectConfirm")))) return;
    store.newProject();
  }, [t, store]);

  const exportWith = useCallback(async <T>(action: ExportAction<T>): Promise<T> => {
    try {
      return await action(() => setExporting(true));
    } finally {
      setExporting(false);
    }
  }, []);

  const loadFonts = useCallback(async () => {
    setFonts(await listSystemFonts());
  }, []);

  // Without the list the pickers offer their default fonts, so a failure here needs no message. Asked
  // once the first frame is drawn: the answer, sorted and rendered, would otherwise hold up its paint.
  useEffect(() => afterNextPaint(() => void listSystemFonts().then(setFonts, () => {})), []);

  const requestedPathHandled = useEffectEvent(onRequestedPathHandled);
  // The path from the command line opens once, even when effects run twice.
  const handledPath = useRef<string | null>(null);
  useEffect(() => {
    if (!requestedPath) {
      handledPath.current = null;
      return;
    }
    if (handledPath.current === requestedPath) return;
    handledPath.current = requestedPath;
    void run(() => openPath(requestedPath)).then(() => requestedPathHandled());
  }, [requestedPath, run, openPath]);

  const currentPath = editor.currentPath;
  useEffect(() => {
    document.title = projectPageTitle(currentPath, t);
  }, [currentPath, t, i18n.language]);

  return useMemo(
    () => ({
      error,
      opening,
      saving,
      exporting,
      fonts,
      run,
      openProject,
      saveProject,
      newProject,
      exportWith,
      loadFonts,
    }),
    [error, opening, saving, exporting, fonts, run, openProject, saveProject, newProject, exportWith, loadFonts],
  );
}
