import type { Editor } from "../commands/editor";
import type { CommandRegistry } from "../commands/registry";
import { useCallback, useMemo, useRef } from "react";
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
import type { EditorAssembly } from "../assembly/editorFeatures";
import {
  featureStageInputs,
  inMemberOrder,
  useFeatureMembers,
  type ContextSoFar,
  type StageContextSoFar,
} from "./contextMembers";
import type { EditorBaseMembers, EditorContext, EditorRefs } from "./EditorContext";
import { SETTINGS_DAMAGED_STATUS, SETTINGS_UNREADABLE_STATUS, useStatusFlashing } from "./statusFlashing";
import { useStoreNotice } from "./storeNotice";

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

/** How the features take part in the context: their member hooks, and the order of the members. */
export interface ContextComposition {
  readonly contextMembers: EditorAssembly["contextMembers"];
  /** The members' order in the context; members it does not name follow. */
  readonly memberOrder?: readonly string[];
  /** The runner's commands (the core's own when absent). */
  readonly documentCommands?: CommandRegistry;
  /** The rail's tools (none when absent). */
  readonly tools?: EditorAssembly["tools"];
  /** The features' status keys that flash, beside the store's own (none when absent). */
  readonly flashedStatuses?: EditorAssembly["flashedStatuses"];
}

const NO_FEATURES: ContextComposition = { contextMembers: [] };
const NO_TOOLS: EditorAssembly["tools"] = [];

const SETTINGS_NOTICES = { damaged: SETTINGS_DAMAGED_STATUS, unreadable: SETTINGS_UNREADABLE_STATUS } as const;

/**
 * Builds the editor's context. Each controller is made from what the earlier ones produced, so the
 * order below is the order of their dependencies; the features' members are built where their
 * hooks' stage says, in the features' order.
 */
export function useEditorController(props: EditorProps, composition: ContextComposition = NO_FEATURES): EditorContext {
  const { appSettings, registry, startupError, onOpenPacks, requestedPath, onRequestedPathHandled } = props;
  const { contextMembers, memberOrder, documentCommands, tools = NO_TOOLS, flashedStatuses } = composition;

  const flash = useFlash();
  const statusFlashing = useStatusFlashing(flash.show, flashedStatuses);

  const view = useEditorStore(
    { paper: appSettings.settings.defaultPaper, gutterMm: appSettings.settings.defaultGutterMm },
    { onStatus: statusFlashing.onStatusReported, commands: documentCommands },
  );
  // The editor with the flashing setters, made once: its members keep their identity across changes.
  const bare = view.store;
  const store = useMemo<Editor>(
    () => ({
      ...bare,
      ...statusFlashing.wrapSetters({
        setStatus: bare.setStatus,
        setPageStatus: bare.setPageStatus,
        pageLocked: () => bare.isPageLocked(bare.getState().page.id),
      }),
    }),
    [bare, statusFlashing],
  );
  const editor = useMemo<EditorStoreView>(
    () => ({ ...view, setStatus: store.setStatus, setPageStatus: store.setPageStatus, store }),
    [view, store],
  );

  // The store's own setter: these notices are announced in turn, not flashed over one another.
  useStoreNotice(appSettings, SETTINGS_NOTICES, bare.setStatus, flash.announce);

  const stageRef = useRef<HTMLDivElement>(null);
  const viewportRef = useRef<HTMLDivElement>(null);
  const refs = useMemo<EditorRefs>(() => ({ stageRef, viewportRef }), []);

  const { pageAssetsFor } = view;

  const session = useSessionController({ editor, registry, flash, requestedPath, onRequestedPathHandled });

  const selection = useSelection(editor, registry);
  const clearLayerSelection = useCallback(() => store.setSelectedId(null), [store]);
  const tool = useToolState({
    clearLayerSelection,
    setSelectedPanelId: selection.setSelectedPanelId,
    selectedAssetCategory: selection.selectedAssetCategory,
    tools,
  });

  const base: EditorBaseMembers = {
    registry,
    startupError,
    onOpenPacks,
    editor,
    flash,
    appSettings,
    refs,
    pageAssetsFor,
    session,
    selection,
    tool,
  };
  const early: ContextSoFar = useFeatureMembers(contextMembers, "beforeStage", base);
  const stageInputs = featureStageInputs(contextMembers, early);

  const previewsTextForm = tools.some((candidate) => candidate.id === tool.tool && candidate.previewsTextForm === true);
  const canvas = useCanvasController({
    editor,
    refs,
    previewsTextForm,
    selectedTextLayer: selection.selectedTextLayer,
    dropRoutes: stageInputs.dropRoutes,
    dropTargetAt: stageInputs.dropTargetAt,
    cropSuspended: stageInputs.cropSuspended,
  });

  const dialogs = useDialogState(editor, registry);

  const loading = useLoadingVisibility({
    opening: session.opening,
    pageId: editor.page.id,
    pending: stageInputs.pending === true || editor.importing,
  });

  const built = useFeatureMembers<StageContextSoFar>(contextMembers, "afterStage", {
    ...early,
    loading,
    canvas,
    dialogs,
  });
  return inMemberOrder(built as EditorContext, memberOrder);
}
