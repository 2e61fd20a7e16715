// How the editor is put together: from a list of the features that exist, given where the editor
// is assembled (the application passes its list to `EditorApp`; a test passes the few it needs).
// A feature says which places of the frame it fills: its tools in the rail, tool panel bodies, the category browser, layer
// views on the stage, bars above the stage, pieces over the whole window and the layer menu. Nothing registers itself when a
// module is imported, and a place no feature fills renders nothing. A feature also brings the frame
// commands its menus and keys name (../commands/contextCommand.ts) and the document commands it
// owns, which the editor's runner is built from (../commands/registry.ts).

import { createContext, useContext, type ComponentType } from "react";
import type { Layer } from "../../document/schema";
import type { ToolId } from "../canvas/tools";
import type { AnyCommand } from "../commands/command";
import type { AnyContextCommand } from "../commands/contextCommand";
import { commandRegistry, type CommandRegistry } from "../commands/registry";
import { frameCommands, type FrameCommands } from "../commands/frameCommands";
import type { KeyOverlay } from "../commands/keys/modalOverlays";
import type { FeatureKeyStateOf, KeyParticipants } from "../commands/keys/keySituation";
import type { ToolHistorySource } from "../commands/frame";
import type { EditorContext } from "../context/EditorContext";
import type { LayerMenuRequest } from "../canvas/useDialogState";
import { DEFAULT_LAYER_VIEWS, type LayerViews } from "../stage/layerViews";
import { orderStagePieces, STAGE_OVERLAY_RANKS, type StagePiece } from "../stage/stagePieces";
import { STAGE_BAR_RANKS } from "../frame/stageBarRanks";
import { WINDOW_PIECE_RANKS } from "../frame/windowPieceRanks";
import { LAYER_STATE_RANKS, stageStateOrder, type ClaimantName, type StageStateRank } from "../stage/tool/stageTool";
import { contextMemberNames, type ContextMemberHooks } from "../context/contextMembers";

/** A panel body reads what it needs from the editor context. */
export type ToolPanelBody = ComponentType;

/** A tool of the rail; its id names it in the rail's labels (`editor.rail.<id>`) and its icon's class. */
export interface RailTool {
  readonly id: ToolId;
  readonly icon: ComponentType<{ size?: number; strokeWidth?: number }>;
  /** Its place in the rail, lowest first; the first one is chosen at the start. */
  readonly rank: number;
  /** Where the guided tour points while its panel is up. */
  readonly tutorialTarget?: string;
  /** Its panel is the category browser, showing the category its id names. */
  readonly browsesCategory?: boolean;
  /** Set apart at the rail's foot. */
  readonly atFoot?: boolean;
  /** Choosing it empties the selections: its own pointer work would fight a selection frame. */
  readonly clearsSelection?: boolean;
  /** Stays chosen when placed artwork is selected, instead of giving way to the artwork's tool. */
  readonly keptOnArtworkSelection?: boolean;
  /** While it is chosen, the layer keys (Delete, Escape) are its own work's and leave the selection alone. */
  readonly holdsLayerKeys?: boolean;
  /** While it is chosen and its field composes new text, the stage previews the text form (`textGhost`). */
  readonly previewsTextForm?: boolean;
}

export interface CategoryBrowserProps {
  /** The id of the browsing tool, which names its category. */
  category: ToolId;
  tutorialTarget: string;
}

export interface LayerMenuProps {
  menu: LayerMenuRequest;
  layer: Layer;
  onClose: () => void;
}

/**
 * A dialog over the whole window, shown while its name is open (`dialogs.openOverlay(name)`); while
 * it is up, the keys that change the document stay off.
 */
export interface FrameOverlay {
  readonly name: string;
  readonly component: ComponentType<{ onClose: () => void }>;
}

/** What the empty page's button does, with the editor as it is at the click. */
export type EmptyPageAction = (context: EditorContext) => void;

/** Pieces of the frame around the stage. */
export interface FramePieces {
  layerMenu?: ComponentType<LayerMenuProps>;
}

export interface EditorFeature {
  /** A name for error messages. */
  readonly name: string;
  /** Its tools in the rail. */
  readonly tools?: readonly RailTool[];
  /** The panel bodies of tools, by the tools' ids. */
  readonly toolPanels?: Readonly<Record<string, ToolPanelBody>>;
  /**
   * The browser of one asset category ("bubble" or "effect"), which brings its own panel shell: its
   * root is an element with the id "tvk-tool-panel" and the class "tvk-tool-panel", so that it takes
   * the panel column and the toggle controls it.
   */
  readonly categoryBrowser?: ComponentType<CategoryBrowserProps>;
  /** Views of layer kinds on the stage, drawn in place of the plain defaults. */
  readonly layerViews?: Partial<LayerViews>;
  /**
   * Its bars above the stage, in the stage's column, at their ranks among the frame's own
   * (../frame/stageBarRanks.ts); a bar decides itself whether it shows.
   */
  readonly stageBars?: readonly StagePiece[];
  readonly frame?: FramePieces;
  /**
   * What it draws over the whole window, always mounted (a context menu, a guided tour), at its rank
   * in the stacking order among the frame's own (../frame/windowPieceRanks.ts); a piece shows itself
   * only while it has something to show.
   */
  readonly windowPieces?: readonly StagePiece[];
  /** Its dialogs over the whole window, each opened by its name. */
  readonly overlays?: readonly FrameOverlay[];
  /** Commands of its menus, buttons and keys, beside the editor's own. */
  readonly commands?: readonly AnyContextCommand[];
  /** The document commands it owns, run through the editor's runner by their names. */
  readonly documentCommands?: readonly AnyCommand[];
  /**
   * Status keys of its outcomes that also show as a flash message when reported through the editor
   * context: the author pressed something and nothing happened, so the reason must be seen.
   */
  readonly flashedStatuses?: readonly string[];
  /** Its overlays that claim the keys while they are up; their commands' keys name them. */
  readonly keyOverlays?: readonly KeyOverlay[];
  /** Its gesture states on the stage, each with its rank in the order the stage offers a pointer move. */
  readonly stageStates?: readonly StageStateRank[];
  /** What it draws on the stage under the page's layers (the page's ground, for one), at their ranks. */
  readonly stageLayers?: readonly StagePiece[];
  /** What it draws over the page's layers, at their ranks among the stage's own (../stage/stagePieces.ts). */
  readonly stageOverlays?: readonly StagePiece[];
  /** What the button on a page without a layout or a background does (choose a picture for it). */
  readonly emptyPageAction?: EmptyPageAction;
  /** The feature's members of the editor context, built by its hooks (../context/contextMembers.ts). */
  readonly contextMembers?: ContextMemberHooks;
  /** What it tells the keys of its own modes and menus (../commands/keys/keySituation.ts). */
  readonly keyState?: FeatureKeyStateOf;
  /** The own history of one of its tools, which the header's undo and redo follow while it is chosen. */
  readonly toolHistory?: ToolHistorySource;
}

/** Every place of the frame with the feature that fills it. */
export interface EditorAssembly {
  /** The rail's tools in the rail's order. */
  readonly tools: readonly RailTool[];
  readonly toolPanels: Readonly<Record<string, ToolPanelBody>>;
  readonly categoryBrowser?: ComponentType<CategoryBrowserProps>;
  readonly layerViews: LayerViews;
  /** The features' bars above the stage, in their order from the top (the frame adds its own). */
  readonly stageBars: readonly StagePiece[];
  readonly frame: FramePieces;
  /** The features' pieces over the window, in stacking order (the frame adds its own). */
  readonly windowPieces: readonly StagePiece[];
  /** The features' dialogs over the window, in the features' order. */
  readonly overlays: readonly FrameOverlay[];
  readonly commands: FrameCommands;
  /** The runner's commands: the core's and every feature's. */
  readonly documentCommands: CommandRegistry;
  /** The features' status keys that flash, in the features' order. */
  readonly flashedStatuses: readonly string[];
  /** What the keys are told by the features: their overlays, modes, tools and tools' own histories. */
  readonly keys: KeyParticipants;
  /** The stage's gesture states, in the order they are offered a pointer move. */
  readonly stageStates: readonly ClaimantName[];
  /** The features' stage layers and overlays, each in drawing order (the stage adds its own overlays). */
  readonly stageLayers: readonly StagePiece[];
  readonly stageOverlays: readonly StagePiece[];
  /** The empty page's button, where a feature fills it; without one the button does nothing. */
  readonly emptyPageAction?: EmptyPageAction;
  /** The features' member hooks, in the features' order. */
  readonly contextMembers: readonly ContextMemberHooks[];
}

/** Joins the features' places; two features claiming one place is a wiring mistake, said at start. */
export function assembleEditor(features: readonly EditorFeature[]): EditorAssembly {
  const owners = new Map<string, string>();
  const claim = (place: string, feature: EditorFeature) => {
    const owner = owners.get(place);
    if (owner !== undefined) throw new Error(`editor features ${owner} and ${feature.name} both fill ${place}`);
    owners.set(place, feature.name);
  };
  const toolPanels: Record<string, ToolPanelBody> = {};
  const layerViews: Partial<LayerViews> = {};
  const frame: Record<string, unknown> = {};
  let categoryBrowser: ComponentType<CategoryBrowserProps> | undefined;
  let emptyPageAction: EmptyPageAction | undefined;
  const documentCommands: AnyCommand[] = [];
  const commandOwners = new Map<string, string>();
  for (const feature of features) {
    for (const tool of feature.tools ?? []) claim(`the ${tool.id} tool`, feature);
    for (const [tool, body] of Object.entries(feature.toolPanels ?? {})) {
      claim(`the ${tool} panel`, feature);
      toolPanels[tool] = body;
    }
    for (const [kind, view] of Object.entries(feature.layerViews ?? {})) {
      claim(`the ${kind} layer view`, feature);
      (layerViews as Record<string, unknown>)[kind] = view;
    }
    for (const [piece, component] of Object.entries(feature.frame ?? {})) {
      claim(`the frame's ${piece}`, feature);
      frame[piece] = component;
    }
    for (const overlay of feature.overlays ?? []) claim(`the ${overlay.name} dialog`, feature);
    for (const overlay of feature.keyOverlays ?? []) claim(`the keys of the ${overlay.name} overlay`, feature);
    for (const member of contextMemberNames(feature.contextMembers)) claim(`the context member ${member}`, feature);
    if (feature.toolHistory) claim(`the history of the ${feature.toolHistory.tool} tool`, feature);
    if (feature.categoryBrowser) {
      claim("the category browser", feature);
      categoryBrowser = feature.categoryBrowser;
    }
    if (feature.emptyPageAction) {
      claim("the empty page's button", feature);
      emptyPageAction = feature.emptyPageAction;
    }
    for (const command of feature.documentCommands ?? []) {
      const owner = commandOwners.get(command.name);
      if (owner !== undefined) {
        throw new Error(`editor features ${owner} and ${feature.name} both bring the command ${command.name}`);
      }
      commandOwners.set(command.name, feature.name);
      documentCommands.push(command);
    }
  }
  const registry = commandRegistry(documentCommands);
  const tools = features.flatMap((feature) => feature.tools ?? []).sort((a, b) => a.rank - b.rank);
  return {
    tools,
    keys: {
      overlays: features.flatMap((feature) => feature.keyOverlays ?? []),
      featureStates: features.flatMap((feature) => (feature.keyState ? [feature.keyState] : [])),
      tools,
      toolsWithOwnHistory: new Set(
        features.flatMap((feature) => (feature.toolHistory ? [feature.toolHistory.tool] : [])),
      ),
    },
    toolPanels,
    categoryBrowser,
    layerViews: { ...DEFAULT_LAYER_VIEWS, ...layerViews },
    stageBars: orderStagePieces(
      "stage bars",
      features.flatMap((feature) => feature.stageBars ?? []),
      STAGE_BAR_RANKS,
    ),
    frame: frame as FramePieces,
    windowPieces: orderStagePieces(
      "window pieces",
      features.flatMap((feature) => feature.windowPieces ?? []),
      WINDOW_PIECE_RANKS,
    ),
    overlays: features.flatMap((feature) => feature.overlays ?? []),
    commands: frameCommands(
      features.flatMap((feature) => feature.commands ?? []),
      registry,
      features.flatMap((feature) => (feature.toolHistory ? [feature.toolHistory] : [])),
    ),
    documentCommands: registry,
    flashedStatuses: features.flatMap((feature) => feature.flashedStatuses ?? []),
    stageLayers: orderStagePieces(
      "stage layers",
      features.flatMap((feature) => feature.stageLayers ?? []),
    ),
    stageOverlays: orderStagePieces(
      "stage overlays",
      features.flatMap((feature) => feature.stageOverlays ?? []),
      STAGE_OVERLAY_RANKS,
    ),
    emptyPageAction,
    stageStates: stageStateOrder([...LAYER_STATE_RANKS, ...features.flatMap((feature) => feature.stageStates ?? [])]),
    contextMembers: features.flatMap((feature) => (feature.contextMembers ? [feature.contextMembers] : [])),
  };
}

const EMPTY_ASSEMBLY = assembleEditor([]);
const AssemblyContext = createContext<EditorAssembly>(EMPTY_ASSEMBLY);

export const EditorAssemblyProvider = AssemblyContext.Provider;

/** The places of the frame as the editor was assembled; outside an assembled editor, all empty. */
export function useEditorAssembly(): EditorAssembly {
  return useContext(AssemblyContext);
}
