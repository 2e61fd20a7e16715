import {
  createContext,
  useCallback,
  useContext,
  useLayoutEffect,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
  type RefObject,
} from "react";
import type { PackRegistry } from "../../packs/registry";
import type { AppSettingsStore } from "../../settings/useAppSettingsStore";
import type { FlashController } from "../../shared/flash/useFlash";
import type { CanvasController } from "../canvas/useCanvasController";
import type { DialogState } from "../canvas/useDialogState";
import type { SelectionController } from "../canvas/useSelection";
import type { ToolState } from "../canvas/useToolState";
import type { SessionController } from "../session/useSessionController";
import type { EditorStoreView } from "../store/editorStore";
import type { PageAssets } from "../../document/projectAssets";

export interface EditorRefs {
  /** The stage element: the origin of page coordinates. */
  stageRef: RefObject<HTMLDivElement | null>;
  /** The viewport element: the bounds of drops and of the fit zoom. */
  viewportRef: RefObject<HTMLDivElement | null>;
}

/** The members the editor itself builds first; the features build theirs from these. */
export interface EditorBaseMembers {
  registry: PackRegistry;
  startupError: string | null;
  onOpenPacks: () => void;
  /** The editor store, its `setStatus` and `setPageStatus` flashing the keys that must be seen. */
  editor: EditorStoreView;
  flash: FlashController;
  appSettings: AppSettingsStore;
  refs: EditorRefs;
  /** Any page's images; an empty set for a page without any. */
  pageAssetsFor: (pageId: string) => PageAssets;
  /** Open, save and new, the action runner and its error, the font list. */
  session: SessionController;
  selection: SelectionController;
  tool: ToolState;
}

/** The members the editor builds once the stage's controllers can be made. */
export interface EditorStageMembers {
  loading: boolean;
  canvas: CanvasController;
  dialogs: DialogState;
}

/**
 * The members the features bring (`contextMembers` of their `EditorFeature` record): each feature
 * adds its own to this interface where it builds them.
 */
// eslint-disable-next-line @typescript-eslint/no-empty-object-type -- filled by the features' declarations
export interface FeatureContextMembers {}

/**
 * The one object that the editor's components share; each component reads the part it shows
 * through `useEditorValue`. The members keep the order the application gives (`EditorApp`).
 */
export interface EditorContext extends EditorBaseMembers, FeatureContextMembers, EditorStageMembers {}

/**
 * Where the provider keeps the context of the editor's latest render. Components subscribe to the
 * part they show (`useEditorValue`), so a change renders only those that show what changed.
 */
interface EditorContextSource {
  current: EditorContext;
  readonly listeners: Set<() => void>;
}

const EditorContextValue = createContext<EditorContextSource | null>(null);

export function EditorProvider({ value, children }: { value: EditorContext; children?: ReactNode }) {
  const [source] = useState<EditorContextSource>(() => ({ current: value, listeners: new Set() }));
  // The latest context is readable at once by what renders below in this pass; subscribers hear of
  // it after the commit, before the frame is drawn.
  source.current = value;
  useLayoutEffect(() => {
    for (const listener of [...source.listeners]) listener();
  }, [source, value]);
  return <EditorContextValue.Provider value={source}>{children}</EditorContextValue.Provider>;
}

function useContextSource(hook: string): EditorContextSource {
  const source = useContext(EditorContextValue);
  if (!source) throw new Error(`${hook} must be used inside <EditorProvider>`);
  return source;
}

/**
 * What `selector` picks from the editor's context; the component renders again only when that
 * changes (by `isEqual`, identity unless given). A selector picks the values the component shows,
 * not whole members that are rebuilt with every change.
 */
export function useEditorValue<T>(
  selector: (context: EditorContext) => T,
  isEqual: (a: T, b: T) => boolean = Object.is,
): T {
  return useSelectedValue("useEditorValue()", selector, isEqual);
}

function useSelectedValue<T>(
  hook: string,
  selector: (context: EditorContext) => T,
  isEqual: (a: T, b: T) => boolean,
): T {
  const source = useContextSource(hook);
  const picked = useRef<{ context: EditorContext; selector: (context: EditorContext) => T; value: T } | null>(null);
  const subscribe = useCallback(
    (listener: () => void) => {
      source.listeners.add(listener);
      return () => void source.listeners.delete(listener);
    },
    [source],
  );
  const read = () => {
    const context = source.current;
    const last = picked.current;
    // A selector made at a render may read that render's props: a new one picks again.
    if (last && last.context === context && last.selector === selector) return last.value;
    const value = selector(context);
    picked.current = { context, selector, value: last && isEqual(last.value, value) ? last.value : value };
    return picked.current.value;
  };
  return useSyncExternalStore(subscribe, read, read);
}

/** Equal when both hold the same keys with identical values: for selectors that pick several. */
export function shallowEqual<T extends object>(a: T, b: T): boolean {
  const keys = Object.keys(a) as (keyof T)[];
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => Object.is(a[key], b[key]));
}

/**
 * The context as it is now, for handlers and effects that act on the latest state without making
 * the component render again with every change. Stable for the editor's life.
 */
export function useCurrentEditor(): () => EditorContext {
  const source = useContextSource("useCurrentEditor()");
  return useCallback(() => source.current, [source]);
}
