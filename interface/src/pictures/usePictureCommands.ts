// Choosing pictures for the page: for a panel, behind the page, or as a new layer. Each choice opens
// the native open dialog; the chosen file is read by the host and placed through the action runner,
// which shows what fails.

import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { backgroundEntryPath } from "../document/entryPaths";
import type { EditorRefs } from "../editor/context/EditorContext";
import { viewportSize } from "../editor/stage/zoom";
import type { EditorStoreView } from "../editor/store/editorStore";
import { releaseAssetFile } from "../document/projectAssets";
import { confirmAction } from "../shared/confirmAction";
import { convertIllustration } from "./backgroundScaling";
import { BACKGROUND_SCALED } from "./commands/background";
import { pageHoldsPictures } from "./illustrationChoice";
import { panelForNewImage } from "./panelForNewImage";
import { chooseImagePath, readImageAsFile } from "./readImageAsFile";

export const ALL_PANELS_FILLED = "editor.status.allPanelsFilled";
const PAGE_LOCKED = "editor.status.pageLocked";

export interface PictureCommands {
  /** Asks for a picture for this panel. */
  choosePanelImage: (panelId: string) => Promise<void>;
  /** Asks for a picture: behind a page without template, else for the panel that should take it. */
  chooseImage: () => Promise<void>;
  /**
   * Asks for one picture to cover the whole page in place of its panels, after asking first when
   * the page holds layers or pictures that the change would shift or drop.
   */
  chooseIllustration: () => Promise<void>;
  /** Asks for a picture to add as a new layer. */
  chooseLayerImage: () => Promise<void>;
  placePanelFile: (panelId: string, file: File) => Promise<void>;
  /**
   * Puts the picture behind the page, scaled down when it is larger than a page canvas; a page with
   * a template loses it once the picture is decoded.
   */
  placeBackgroundFile: (file: File) => Promise<void>;
  placeLayerImageFile: (file: File) => Promise<void>;
}

export interface PictureCommandsInput {
  editor: EditorStoreView;
  run: (action: () => Promise<void>) => Promise<void>;
  refs: EditorRefs;
  /** The selected panel as it is when a command runs. */
  currentPanelId: () => string | null;
}

export function usePictureCommands({ editor: view, run, refs, currentPanelId }: PictureCommandsInput): PictureCommands {
  const { t } = useTranslation();
  // The commands keep their identity: they act on the editor that stays the same object.
  const editor = view.store;

  const placePanelFile = useCallback(
    async (panelId: string, file: File) => {
      await run(() => editor.setPanelImage(panelId, file));
    },
    [run, editor],
  );

  const placeLayerImageFile = useCallback(
    async (file: File) => {
      await run(() => editor.addImageFile(file));
    },
    [run, editor],
  );

  const placeBackgroundFile = useCallback(
    async (file: File) => {
      await run(async () => {
        const pageId = editor.getState().page.id;
        // Decoded before the template goes, so a picture that cannot be read leaves the page untouched.
        const picture = await convertIllustration(file, backgroundEntryPath(pageId));
        if (editor.getState().page.template) editor.clearTemplate();
        if (!editor.setBackgroundPicture(picture, viewportSize(refs.viewportRef.current))) {
          releaseAssetFile(picture.file);
          return;
        }
        if (picture.scaled) editor.setPageStatus(BACKGROUND_SCALED);
      });
    },
    [run, editor, refs],
  );

  /** The chosen file, read by the host; null when the dialog was cancelled. Failures show through the runner. */
  const chooseFile = useCallback(
    async (place: (file: File) => Promise<void>) => {
      const path = await chooseImagePath();
      if (path === null) return;
      await editor.trackImport(async () => {
        let file: File | null = null;
        await run(async () => {
          file = await readImageAsFile(path);
        });
        if (file) await place(file);
      });
    },
    [run, editor],
  );

  const refusedByLock = useCallback(() => {
    if (editor.getState().page.locked !== true) return false;
    editor.setPageStatus(PAGE_LOCKED);
    return true;
  }, [editor]);

  const choosePanelImage = useCallback(
    async (panelId: string) => {
      if (refusedByLock()) return;
      await chooseFile((file) => placePanelFile(panelId, file));
    },
    [refusedByLock, chooseFile, placePanelFile],
  );

  const chooseImage = useCallback(async () => {
    if (refusedByLock()) return;
    const template = editor.getState().page.template;
    if (!template) {
      await chooseFile(placeBackgroundFile);
      return;
    }
    const panelId = panelForNewImage(template.panels, currentPanelId());
    if (panelId === null) {
      editor.setPageStatus(ALL_PANELS_FILLED);
      return;
    }
    await chooseFile((file) => placePanelFile(panelId, file));
  }, [refusedByLock, editor, currentPanelId, chooseFile, placeBackgroundFile, placePanelFile]);

  const chooseIllustration = useCallback(async () => {
    if (refusedByLock()) return;
    const { page, pageAssets } = editor.getState();
    if (pageHoldsPictures(page, pageAssets) && !(await confirmAction(t("editor.template.applyConfirm")))) return;
    await chooseFile(placeBackgroundFile);
  }, [refusedByLock, editor, t, chooseFile, placeBackgroundFile]);

  const chooseLayerImage = useCallback(async () => {
    if (refusedByLock()) return;
    await chooseFile(placeLayerImageFile);
  }, [refusedByLock, chooseFile, placeLayerImageFile]);

  return useMemo(
    () => ({
      choosePanelImage,
      chooseImage,
      chooseIllustration,
      chooseLayerImage,
      placePanelFile,
      placeBackgroundFile,
      placeLayerImageFile,
    }),
    [
      choosePanelImage,
      chooseImage,
      chooseIllustration,
      chooseLayerImage,
      placePanelFile,
      placeBackgroundFile,
      placeLayerImageFile,
    ],
  );
}
