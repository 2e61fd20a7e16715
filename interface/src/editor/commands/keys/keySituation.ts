import type { EditorContext } from "../../context/EditorContext";
import type { KeySituation } from "./keyBinding";
import { modalOverlayOpen, openKeyOverlay, type KeyOverlay } from "./modalOverlays";
import { isTextEntryTarget, isTypingTarget } from "./typingTargets";

/** What the editor is doing as a key lands on `target`, with the features' overlays that may claim it. */
export function keySituation(
  context: EditorContext,
  target: EventTarget | null,
  overlays: readonly KeyOverlay[] = [],
): KeySituation {
  const { editor, tool, canvas, dialogs } = context;
  const { layerMenu } = dialogs;
  const { page, selectedIds } = editor.getState();
  // The layer menu shows only while its layer is on the active page; only then is Escape its own
  // (the panel menu closes itself when its page is left).
  const layerMenuShown = layerMenu !== null && page.layers.some((layer) => layer.id === layerMenu.layerId);
  const { croppingLayerId, croppingPanelId } = canvas.stageTool.view;
  const overlay = openKeyOverlay(overlays, context);
  return {
    inField: isTypingTarget(target),
    inTextField: isTextEntryTarget(target),
    tool: tool.tool,
    panelEditMode: canvas.panelEdit.editMode,
    cropping: (croppingLayerId ?? croppingPanelId) !== null,
    modalOpen: overlay !== null || modalOverlayOpen(dialogs),
    overlay,
    menuOpen: layerMenuShown || canvas.panelEdit.menu !== null,
    selectedIds,
  };
}
