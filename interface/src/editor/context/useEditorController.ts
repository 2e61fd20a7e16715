import type { CommandRegistry } from "../commands/registry";
import { useCallback, useEffect, useMemo, useRef } from "react";
import { useArtworkMembers } from "../../lettering/artwork/useArtworkMembers";
import { PRESETS_SAVE_FAILED_STATUS, useUserPresets } from "../../lettering/presets/useUserPresets";
import type { PackRegistry } from "../../packs/registry";
import type { AppSettingsStore } from "../../settings/useAppSettingsStore";
import { useFlash } from "../../shared/flash/useFlash";
import { useLoadingVisibility } from "../../shared/loading/useLoadingVisibility";
import { useCanvasController } from "../canvas/useCanvasController";
import { useDialogState } from "../canvas/useDialogState";
import { useSelection } from "../canvas/useSelection";
import { useToolState } from "../canvas/useToolState";
import { useSessionController } from "../session/useSessionController";
import type { EditorStoreView } from "../store/editorStore";
import { useEditorStore } from "../store/useEditorStore";
import { tutorialStepId } from "../../tour/tutorialSteps";
import { useTutorialState } from "../../tour/useTutorialState";
import { useTemplateCommands } from "../../panels/useTemplateCommands";
import { useExportController } from "../../export/useExportController";
import { readImageAsFile } from "../../pictures/readImageAsFile";
import { useBackgroundTemplate } from "../../pictures/useBackgroundTemplate";
import { usePictureCommands } from "../../pictures/usePictureCommands";
import type { FileDropRoutes } from "../canvas/useCanvasController";
import { useCustomTemplates } from "../../panels/custom/useCustomTemplates";
import type { EditorContext, EditorRefs } from "./EditorContext";
import type { StoreNotice } from "../../shared/usePersistedRecord";
import {
  PRESETS_DAMAGED_STATUS,
  PRESETS_UNREADABLE_STATUS,
  SETTINGS_DAMAGED_STATUS,
  SETTINGS_UNREADABLE_STATUS,
  TEMPLATES_DAMAGED_STATUS,
  TEMPLATES_UNREADABLE_STATUS,
  useStatusFlashing,
  withToolForStep,
} from "./statusFlashing";

/** What the root hands to the editor. */
export interface EditorProps {
  appSettings: AppSettingsStore;
  registry: PackRegistry;
  /** A project path waiting to be opened (from the command line), or null. */
  requestedPath: string | null;
  startupError: string | null;
  /** Called once opening the requested path has ended, whether or not it succeeded. */
  onRequestedPathHandled: () => void;
  onOpenPacks: () => void;
}

interface NoticedStore {
  notice: StoreNotice | null;
  acknowledgeNotice: () => void;
}

/**
 * What a store has to tell about its host file is told once: in the status line, and as a notice
 * that waits its turn behind the others, so that several stores in trouble at once are each seen.
 */
function useStoreNotice(
  store: NoticedStore,
  statuses: Readonly<Record<StoreNotice, string>>,
  setStatus: (key: string) => void,
  announce: (key: string) => void,
): void {
  useEffect(() => {
    if (store.notice === null) return;
    setStatus(statuses[store.notice]);
    announce(statuses[store.notice]);
    store.acknowledgeNotice();
  }, [store, statuses, setStatus, announce]);
}

const SETTINGS_NOTICES = { damaged: SETTINGS_DAMAGED_STATUS, unreadable: SETTINGS_UNREADABLE_STATUS } as const;
const PRESETS_NOTICES = { damaged: PRESETS_DAMAGED_STATUS, unreadable: PRESETS_UNREADABLE_STATUS } as const;
const TEMPLATES_NOTICES = { damaged: TEMPLATES_DAMAGED_STATUS, unreadable: TEMPLATES_UNREADABLE_STATUS } as const;

/**
 * Builds the editor's context. Each controller is made from what the earlier ones produced, so the
 * order below is the order of their dependencies.
 */
export function useEditorController(props: EditorProps, documentCommands?: CommandRegistry): EditorContext {
  const { appSettings, registry, startupError, onOpenPacks, requestedPath, onRequestedPathHandled } = props;

  const flash = useFlash();
  const tutorialState = useTutorialState();
  const userPresets = useUserPresets({ onSaveFailed: () => flash.show(PRESETS_SAVE_FAILED_STATUS) });
  const customTemplates = useCustomTemplates();
  const statusFlashing = useStatusFlashing(flash.show);

  const store = useEditorStore(
    { paper: appSettings.settings.defaultPaper, gutterMm: appSettings.settings.defaultGutterMm },
    { onStatus: statusFlashing.onStatusReported, commands: documentCommands },
  );
  const editor = useMemo<EditorStoreView>(
    () => ({
      ...store,
      ...statusFlashing.wrapSetters({
        setStatus: store.setStatus,
        setPageStatus: store.setPageStatus,
        pageLocked: () => store.isPageLocked(store.page.id),
      }),
    }),
    [store, statusFlashing],
  );

  // The store's own setter: these notices are announced in turn, not flashed over one another.
  useStoreNotice(appSettings, SETTINGS_NOTICES, store.setStatus, flash.announce);
  useStoreNotice(userPresets, PRESETS_NOTICES, store.setStatus, flash.announce);
  useStoreNotice(customTemplates, TEMPLATES_NOTICES, store.setStatus, flash.announce);
  const { effectStyle, resolveLayerSrc, sfx } = useArtworkMembers(editor, registry);

  const stageRef = useRef<HTMLDivElement>(null);
  const viewportRef = useRef<HTMLDivElement>(null);
  const refs = useMemo<EditorRefs>(() => ({ stageRef, viewportRef }), []);

  const { pageAssetsFor } = store;

  const session = useSessionController({ editor, registry, flash, requestedPath, onRequestedPathHandled });

  const selection = useSelection(editor, registry);
  const background = useBackgroundTemplate(editor.page, editor.pageAssets.background?.previewUrl ?? null);
  const tool = useToolState({
    clearLayerSelection: () => editor.setSelectedId(null),
    setSelectedPanelId: selection.setSelectedPanelId,
    selectedAssetCategory: selection.selectedAssetCategory,
  });

  const tutorial = useMemo(
    () => ({ ...tutorialState, setStep: withToolForStep(tutorialState.setStep, tutorialStepId, tool.setTool) }),
    [tutorialState, tool.setTool],
  );

  const { run } = session;
  const { setPanelImage, addImageFile, trackImport } = editor;
  const dropRoutes = useMemo<FileDropRoutes>(
    () => ({ run, readImageAsFile, setPanelImage, addImageFile, trackImport }),
    [run, setPanelImage, addImageFile, trackImport],
  );

  const { setSelectedPanelId } = selection;
  const { setSelectedId } = editor;
  const selectPanel = useCallback(
    (panelId: string) => {
      setSelectedId(null);
      setSelectedPanelId(panelId);
    },
    [setSelectedId, setSelectedPanelId],
  );
  const canvas = useCanvasController({
    editor,
    refs,
    tool,
    selectedPanelId: selection.selectedPanelId,
    selectPanel,
    selectedTextLayer: selection.selectedTextLayer,
    dropRoutes,
    resolveLayerSrc,
    registry,
  });

  const layoutCommands = useTemplateCommands({
    editor,
    registry,
    customTemplates,
    refs,
    setSelectedPanelId: selection.setSelectedPanelId,
    panelEdit: canvas.panelEdit,
  });
  const pictureCommands = usePictureCommands({ editor, run, refs, selectedPanelId: selection.selectedPanelId });
  const template = useMemo(() => ({ ...layoutCommands, ...pictureCommands }), [layoutCommands, pictureCommands]);

  const exporting = useExportController({ editor, registry, flash, resolveLayerSrc, pageAssetsFor });

  const dialogs = useDialogState(editor, registry);

  const loading = useLoadingVisibility({
    opening: session.opening,
    pageId: editor.page.id,
    pending: background.measuringBackground || editor.importing,
  });

  return {
    registry,
    startupError,
    onOpenPacks,
    editor,
    effectStyle,
    tutorial,
    flash,
    userPresets,
    customTemplates,
    appSettings,
    refs,
    loading,
    pageAssetsFor,
    resolveLayerSrc,
    session,
    selection,
    background,
    tool,
    canvas,
    sfx,
    template,
    exporting,
    dialogs,
  };
}
