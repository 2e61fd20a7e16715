// The panel layout commands: templates, layout defaults, splitting and panel editing.
import { applyTemplate } from "./applyTemplate";
import { clearTemplate } from "./clearTemplate";
import { PANEL_EDIT_COMMANDS } from "./panelEditing";
import { setLayoutDefaults, setStandardGutter } from "./setLayoutDefaults";
import { splitPanel } from "./splitPanel";

export const PANEL_COMMANDS = [
  applyTemplate,
  clearTemplate,
  setLayoutDefaults,
  setStandardGutter,
  splitPanel,
  ...PANEL_EDIT_COMMANDS,
] as const;
