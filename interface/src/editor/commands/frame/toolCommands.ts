// The frame's own control of the tool column: folding the tool panel away.

import { defineContextCommand } from "../contextCommand";
import { fixedArgs, isCtrlChord } from "../keys/keyBinding";

export const togglePanel = defineContextCommand({
  name: "togglePanel",
  labelKey: ({ tool }) => (tool.panelCollapsed ? "editor.panel.expand" : "editor.panel.collapse"),
  // Not from a field; behind an overlay it changes nothing of the document.
  keys: [{ test: (press, at) => !at.inField && isCtrlChord(press, "/"), args: fixedArgs() }],
  run: ({ tool }) => tool.togglePanel(),
});
