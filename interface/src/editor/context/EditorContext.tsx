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
import type { EffectStyleMember, SfxMember } from "../../lettering/artwork/useArtworkMembers";
import type { ResolveLayerSrc } from "../../lettering/artwork/useLayerSources";
import type { UserPresetsStore } from "../../lettering/presets/useUserPresets";
import type { CanvasController } from "../canvas/useCanvasController";
import type { DialogState } from "../canvas/useDialogState";
import type { SelectionController } from "../canvas/useSelection";
import type { ToolState } from "../canvas/useToolState";
import type { SessionController } from "../session/useSessionController";
import type { EditorStoreView } from "../store/editorStore";
import type { TutorialState } from "../../tour/useTutorialState";
import type { TemplateCommands } from "../../panels/useTemplateCommands";
import type { ExportingMember } from "../../export/useExportController";
import type { BackgroundTemplate } from "../../pictures/useBackgroundTemplate";
import type { PictureCommands } from "../../pictures/usePictureCommands";
import type { PageAssets } from "../store/projectAssets";
import type { CustomTemplatesStore } from "../../panels/custom/useCustomTemplates";

export interface EditorRefs {
  /** The stage element: the origin of page coordinates. */
  stageRef: RefObject<HTMLDivElement | null>;
  /** The viewport element: the bounds of drops and of the fit zoom. */
  viewportRef: RefObject<HTMLDivElement | null>;
}

/**
 * The one object that the editor's components share, rebuilt at every render of the editor; each
 * component reads the part it shows through `useEditorValue`. The
 * members keep this order; the controllers of the features take their places as they are built:
 * `effectStyle` and `tutorial` before `flash`, `userPresets` and `customTemplates` before
 * `appSettings`, and after `loading`: `pageAssetsFor`, `resolveLayerSrc`, `session`, `selection`,
 * `background`, `tool`, `canvas`, `sfx`, `template`, `exporting`, `dialogs`.
 */
export interface EditorContext {
  registry: PackRegistry;
  startupError: string | null;
  onOpenPacks: () => void;
  /** The editor store, its `setStatus` and `setPageStatus` flashing the keys that must be seen. */
  editor: EditorStoreView;
  /** The effect style of the selected pack artwork, and the defaults of new assets. */
  effectStyle: EffectStyleMember;
  /** The guided tour; its `setStep` also switches to the tool that a step shows. */
  tutorial: TutorialState;
  flash: FlashController;
  /** The user's colour and gradient presets, favourite fonts and hidden pack presets. */
  userPresets: UserPresetsStore;
  /** The author's own templates ("My templates"), kept outside projects. */
  customTemplates: CustomTemplatesStore;
  appSettings: AppSettingsStore;
  refs: EditorRefs;
  loading: boolean;
  /** Any page's images; an empty set for a page without any. */
  pageAssetsFor: (pageId: string) => PageAssets;
  /** Layer to the image source that shows it: recoloured pack artwork or a stored picture. */
  resolveLayerSrc: ResolveLayerSrc;
  /** Open, save and new, the action runner and its error, the font list. */
  session: SessionController;
  selection: SelectionController;
  /** The page background as a one-panel template. */
  background: BackgroundTemplate;
  tool: ToolState;
  canvas: CanvasController;
  /** Commands on placed pack artwork. */
  sfx: SfxMember;
  /** Choosing the page's panel layout, clearing the page, and choosing its pictures. */
  template: TemplateCommands & PictureCommands;
  /** Exporting the active page as a picture, or every page as a zip of pictures. */
  exporting: ExportingMember;
  dialogs: DialogState;
}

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

/** The whole context; the component renders again at every change of the editor. */
export function useEditor(): EditorContext {
  return useSelectedValue("useEditor()", wholeContext, Object.is);
}

const wholeContext = (context: EditorContext) => context;
