// The application settings. The settings panel is the settings tool's panel in the tool column;
// the store itself belongs to the interface root.
import { Settings } from "lucide-react";
import { deferredComponent } from "../shared/deferredComponent";
import type { EditorFeature } from "../editor/assembly/editorFeatures";

export * from "./appSettings";
export * from "./useAppSettingsStore";

// Loaded after the first screen, which shows another tool.
const SettingsPanelBinding = deferredComponent(() =>
  import("./SettingsPanelBinding").then((module) => module.SettingsPanelBinding),
);

export const settingsFeature = {
  name: "settings",
  tools: [{ id: "settings", icon: Settings, rank: 100, atFoot: true }],
  toolPanels: { settings: SettingsPanelBinding },
} satisfies EditorFeature;
