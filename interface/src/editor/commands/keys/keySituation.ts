import type { EditorContext } from "../../context/EditorContext";
import type { KeySituation } from "./keyBinding";
import { modalOverlayOpen } from "./modalOverlays";
import { isTextEntryTarget, isTypingTarget } from "./typingTargets";

/** What the editor is doing as a key lands on `target`. */
export function keySituation(context: EditorContext, target: EventTarget | null): KeySituation {
  const { editor, tool, canvas, dialogs, tutorial } = context;
  const { layerMenu } = dialogs;
  const { page, selectedIds } = editor.getState();
  // The layer menu shows only while its layer is on the active page; only then is Escape its own
  // (the panel menu closes itself when its page is left).
  const layerMenuShown = layerMenu !== null && page.layers.some((layer) => layer.id === layerMenu.layerId);
  const { croppingLayerId, croppingPanelId } = canvas.stageTool.view;
  return {
    inField: isTypingTarget(target),
    inTextField: isTextEntryTarget(target),
    tool: tool.tool,
    panelEditMode: canvas.panelEdit.editMode,
    cropping: (croppingLayerId ?? croppingPanelId) !== null,
    modalOpen: modalOverlayOpen(tutorial.open, dialogs),
    menuOpen: layerMenuShown || canvas.panelEdit.menu !== null,
    selectedIds,
  };
}
