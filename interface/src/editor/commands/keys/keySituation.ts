import type { RailTool } from "../../assembly/editorFeatures";
import type { EditorContext } from "../../context/EditorContext";
import type { KeySituation } from "./keyBinding";
import { modalOverlayOpen, openKeyOverlay, type KeyOverlay } from "./modalOverlays";
import { isTextEntryTarget, isTypingTarget } from "./typingTargets";

/** What a feature tells the keys of what it is doing; each is false when it says nothing. */
export interface FeatureKeyState {
  /**
   * Its mode that is on now and holds the page's shapes (panel editing, say), or nothing: the layer
   * keys leave the page alone meanwhile, and the mode's own keys test for its name.
   */
  mode?: string | null;
  /** A menu of its own is open; Escape closes it. */
  menuOpen?: boolean;
  /** The keys its open overlay takes now (the reader's arrows that turn it in its layout). */
  overlayKeys?: readonly string[];
}

export type FeatureKeyStateOf = (context: EditorContext) => FeatureKeyState;

/**
 * What the assembled features tell the keys: the overlays that may claim them, what the features say
 * of their own modes, the rail's tools (which say whose keys are theirs) and the tools that keep their
 * own history.
 */
export interface KeyParticipants {
  readonly overlays: readonly KeyOverlay[];
  readonly featureStates: readonly FeatureKeyStateOf[];
  readonly tools: readonly RailTool[];
  readonly toolsWithOwnHistory: ReadonlySet<string>;
}

export const NO_KEY_PARTICIPANTS: KeyParticipants = {
  overlays: [],
  featureStates: [],
  tools: [],
  toolsWithOwnHistory: new Set(),
};

/** What the editor is doing as a key lands on `target`, as the core and the features see it. */
export function keySituation(
  context: EditorContext,
  target: EventTarget | null,
  { overlays, featureStates, tools, toolsWithOwnHistory }: KeyParticipants = NO_KEY_PARTICIPANTS,
): KeySituation {
  const { editor, tool, canvas, dialogs } = context;
  const { layerMenu } = dialogs;
  const { page, selectedIds } = editor.getState();
  // The layer menu shows only while its layer is on the active page; only then is Escape its own
  // (a feature's menu closes itself when its page is left).
  const layerMenuShown = layerMenu !== null && page.layers.some((layer) => layer.id === layerMenu.layerId);
  const { croppingLayerId, croppingPanelId } = canvas.stageTool.view;
  const overlay = openKeyOverlay(overlays, context);
  const states = featureStates.map((state) => state(context));
  return {
    inField: isTypingTarget(target),
    inTextField: isTextEntryTarget(target),
    tool: tool.tool,
    toolHoldsLayerKeys: tools.some((candidate) => candidate.id === tool.tool && candidate.holdsLayerKeys === true),
    toolKeepsOwnHistory: toolsWithOwnHistory.has(tool.tool),
    modes: states.flatMap((state) => (state.mode ? [state.mode] : [])),
    cropping: (croppingLayerId ?? croppingPanelId) !== null,
    modalOpen: overlay !== null || modalOverlayOpen(dialogs),
    overlay,
    overlayKeys: states.flatMap((state) => state.overlayKeys ?? []),
    menuOpen: layerMenuShown || states.some((state) => state.menuOpen === true),
    selectedIds,
  };
}
