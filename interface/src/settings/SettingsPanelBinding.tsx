// The settings panel fed from the editor context.

import { useEditor } from "../editor/context/EditorContext";
import { SettingsPanel } from "./SettingsPanel";

export function SettingsPanelBinding() {
  const { appSettings, userPresets } = useEditor();
  return (
    <SettingsPanel
      settings={appSettings.settings}
      onChange={appSettings.update}
      hiddenPackPresetCount={userPresets.hiddenPackPresetKeys.length}
      onRestorePackPresets={userPresets.restorePackPresets}
    />
  );
}
