// The application settings. Loading this module puts the settings panel into the tool column; the
// store itself belongs to the interface root.
import { TOOL_PANEL_BODIES } from "../editor/frame/toolPanelSlots";
import { SettingsPanelBinding } from "./SettingsPanelBinding";

export * from "./appSettings";
export * from "./useAppSettingsStore";
export * from "./SettingsPanel";
export * from "./SettingsPanelBinding";

TOOL_PANEL_BODIES.settings = SettingsPanelBinding;
