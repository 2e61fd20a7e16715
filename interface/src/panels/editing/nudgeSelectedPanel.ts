// Panel editing's arrows: each sizes the selected panel by 0.1 mm on its side (with Shift, shrinks
// it), or says that a panel is to be selected first.

import { defineContextCommand } from "../../editor/commands/contextCommand";
import { isPlainKey, onTheDocument, type KeyBinding } from "../../editor/commands/keys/keyBinding";
import { NUDGE_STEP_MM, type Side } from "./shapes";
import { PANEL_EDIT_MODE_STATUS, PANEL_EDITING_MODE } from "./usePanelEdit";

const ARROW_SIDES = [
  ["ArrowUp", "top"],
  ["ArrowRight", "right"],
  ["ArrowDown", "bottom"],
  ["ArrowLeft", "left"],
] as const;

const arrowKey = (arrow: string, side: Side, shrink: boolean): KeyBinding<[Side, number]> => ({
  test: (press, at) =>
    at.modes.includes(PANEL_EDITING_MODE) && onTheDocument(at) && isPlainKey(press, arrow) && press.shiftKey === shrink,
  args: () => [side, shrink ? -NUDGE_STEP_MM : NUDGE_STEP_MM],
});

export const nudgeSelectedPanel = defineContextCommand({
  name: "nudgeSelectedPanel",
  labelKey: null,
  keys: ARROW_SIDES.flatMap(([arrow, side]) => [arrowKey(arrow, side, false), arrowKey(arrow, side, true)]),
  run: ({ editor, selection }, side: Side, mm: number) => {
    const selected = selection.selectedPanelId;
    if (selected === null || !editor.getState().page.template?.panels.some((panel) => panel.id === selected)) {
      editor.setPageStatus(PANEL_EDIT_MODE_STATUS.nudgeSelect);
      return;
    }
    editor.nudgePanel(selected, side, mm);
  },
});
