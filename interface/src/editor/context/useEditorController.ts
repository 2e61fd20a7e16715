import { useMemo, useRef } from "react";
import { useUserPresets } from "../../lettering/presets/useUserPresets";
import type { PackRegistry } from "../../packs/registry";
import type { AppSettingsStore } from "../../settings/useAppSettingsStore";
import { useFlash } from "../../shared/flash/useFlash";
import { useLoadingVisibility } from "../../shared/loading/useLoadingVisibility";
import { useCanvasController } from "../canvas/useCanvasController";
import { useDialogState } from "../canvas/useDialogState";
import { useSelection } from "../canvas/useSelection";
import { useToolState } from "../canvas/useToolState";
import { usePanelToggleShortcut } from "../frame/usePanelToggleShortcut";
import { useSessionController } from "../session/useSessionController";
import type { EditorStoreView } from "../store/editorStore";
import { useEditorStore } from "../store/useEditorStore";
import { tutorialStepId } from "../tour/tutorialSteps";
import { useTutorialState } from "../tour/useTutorialState";
import { useTemplateCommands } from "../../panels/useTemplateCommands";
import { readImageAsFile } from "../../pictures/readImageAsFile";
import { useBackgroundTemplate } from "../../pictures/useBackgroundTemplate";
import { usePictureCommands } from "../../pictures/usePictureCommands";
import type { FileDropRoutes } from "../canvas/useCanvasController";
import type { EditorContext, EditorRefs } from "./EditorContext";
import { useStatusFlashing, withToolForStep } from "./statusFlashing";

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

/**
 * Builds the editor's context. Each controller is made from what the earlier ones produced, so the
 * order below is the order of their dependencies.
 */
export function useEditorController(props: EditorProps): EditorContext {
  const { appSettings, registry, startupError, onOpenPacks, requestedPath, onRequestedPathHandled } = props;

  const flash = useFlash();
  const tutorialState = useTutorialState();
  const userPresets = useUserPresets();
  const statusFlashing = useStatusFlashing(flash.show);

  const store = useEditorStore(
    { paper: appSettings.settings.defaultPaper, gutterMm: appSettings.settings.defaultGutterMm },
    { onStatus: statusFlashing.onStatusReported },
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
  const { setPanelImage, addImageFile } = editor;
  const dropRoutes = useMemo<FileDropRoutes>(
    () => ({ run, readImageAsFile, setPanelImage, addImageFile }),
    [run, setPanelImage, addImageFile],
  );

  const canvas = useCanvasController({
    editor,
    refs,
    tool,
    selectedPanelId: selection.selectedPanelId,
    selectedTextLayer: selection.selectedTextLayer,
    dropRoutes,
    backgroundTemplate: background.backgroundTemplate,
  });

  const layoutCommands = useTemplateCommands({ editor, registry, refs, setSelectedPanelId: selection.setSelectedPanelId });
  const pictureCommands = usePictureCommands({ editor, run, refs, selectedPanelId: selection.selectedPanelId });
  const template = useMemo(() => ({ ...layoutCommands, ...pictureCommands }), [layoutCommands, pictureCommands]);

  const dialogs = useDialogState(editor, registry);

  usePanelToggleShortcut(tool.togglePanel);

  const loading = useLoadingVisibility({ opening: session.opening, pageId: editor.page.id, pending: background.measuringBackground });

  return {
    registry,
    startupError,
    onOpenPacks,
    editor,
    tutorial,
    flash,
    userPresets,
    appSettings,
    refs,
    loading,
    pageAssetsFor,
    session,
    selection,
    background,
    tool,
    canvas,
    template,
    dialogs,
  };
}
