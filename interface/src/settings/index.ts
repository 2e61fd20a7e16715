// The application settings. The settings panel is the settings tool's panel in the tool column;
// the store itself belongs to the interface root.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { SettingsPanelBinding } from "./SettingsPanelBinding";

export * from "./appSettings";
export * from "./useAppSettingsStore";
export * from "./SettingsPanel";
export * from "./SettingsPanelBinding";

export const settingsFeature: EditorFeature = { name: "settings", toolPanels: { settings: SettingsPanelBinding } };
