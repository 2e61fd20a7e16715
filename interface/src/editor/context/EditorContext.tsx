import { createContext, useContext, type ReactNode, type RefObject } from "react";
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
import type { TutorialState } from "../tour/useTutorialState";
import type { TemplateCommands } from "../../panels/useTemplateCommands";
import type { BackgroundTemplate } from "../../pictures/useBackgroundTemplate";
import type { PictureCommands } from "../../pictures/usePictureCommands";
import type { PageAssets } from "../store/projectAssets";

export interface EditorRefs {
  /** The stage element: the origin of page coordinates. */
  stageRef: RefObject<HTMLDivElement | null>;
  /** The viewport element: the bounds of drops and of the fit zoom. */
  viewportRef: RefObject<HTMLDivElement | null>;
}

/**
 * The one object that the editor's components share, rebuilt at every render of the editor. The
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
  appSettings: AppSettingsStore;
  refs: EditorRefs;
  loading: boolean;
  /** Layer to the image source that shows it: recoloured pack artwork or a stored picture. */
  resolveLayerSrc: ResolveLayerSrc;
  /** Any page's images; an empty set for a page without any. */
  pageAssetsFor: (pageId: string) => PageAssets;
  /** Open, save and new, the action runner and its error, the font list. */
  session: SessionController;
  selection: SelectionController;
  /** The page background as a one-panel template. */
  background: BackgroundTemplate;
  tool: ToolState;
  canvas: CanvasController;
  /** Commands on placed pack artwork. */
  sfx: SfxMember;
  /** Choosing the page's panel layout and clearing the page. */
  /** Choosing the page's panel layout, clearing the page, and choosing its pictures. */
  template: TemplateCommands & PictureCommands;
  dialogs: DialogState;
}

const EditorContextValue = createContext<EditorContext | null>(null);

export function EditorProvider({ value, children }: { value: EditorContext; children?: ReactNode }) {
  return <EditorContextValue.Provider value={value}>{children}</EditorContextValue.Provider>;
}

export function useEditor(): EditorContext {
  const context = useContext(EditorContextValue);
  if (!context) throw new Error("useEditor() must be used inside <EditorProvider>");
  return context;
}
