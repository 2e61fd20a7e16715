// The settings panel fed from the editor context.

import { shallowEqual, useEditorValue } from "../editor/context/EditorContext";
import { SettingsPanel } from "./SettingsPanel";

export function SettingsPanelBinding() {
  const { settings, update, hiddenPackPresetCount, restorePackPresets } = useEditorValue(
    ({ appSettings, userPresets }) => ({
      settings: appSettings.settings,
      update: appSettings.update,
      hiddenPackPresetCount: userPresets.hiddenPackPresetKeys.length,
      restorePackPresets: userPresets.restorePackPresets,
    }),
    shallowEqual,
  );
  return (
    <SettingsPanel
      settings={settings}
      onChange={update}
      hiddenPackPresetCount={hiddenPackPresetCount}
      onRestorePackPresets={restorePackPresets}
    />
  );
}
