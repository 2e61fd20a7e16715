// The settings panel fed from the editor context.

import { useEditor, type EditorContext } from "../editor/context/EditorContext";
import { SettingsPanel } from "./SettingsPanel";

/** The part of the user presets that the panel uses, once the presets are part of the editor. */
interface SettingsContextMembers {
  userPresets?: {
    hiddenPackPresetKeys: readonly string[];
    restorePackPresets: () => void;
  };
}

export function SettingsPanelBinding() {
  const { appSettings, userPresets } = useEditor() as EditorContext & SettingsContextMembers;
  return (
    <SettingsPanel
      settings={appSettings.settings}
      onChange={appSettings.update}
      hiddenPackPresetCount={userPresets?.hiddenPackPresetKeys.length ?? 0}
      onRestorePackPresets={() => userPresets?.restorePackPresets()}
    />
  );
}
