// The editor's user presets: read once when the editor starts, written whole after every change.

import { useCallback, useMemo } from "react";
import { usePersistedRecord, type StoreNotice } from "../../shared/usePersistedRecord";
import {
  EMPTY_USER_PRESETS,
  HiddenPackPresetKeySchema,
  MAX_HIDDEN_PACK_PRESETS,
  MAX_PRESETS_OF_EACH_KIND,
  UserPresetsSchema,
  newPresetId,
  presetName,
  readUserPresets,
  writeUserPresets,
  type UserPresets,
} from "./userPresets";

export interface ColorPresetInput {
  fill: string;
  stroke: string;
  name?: string;
}

export interface GradientPresetInput {
  from: string;
  to: string;
  angle: number;
  name?: string;
}

export interface UserPresetsStore extends UserPresets {
  canAddColor: boolean;
  canAddGradient: boolean;
  addColor(input: ColorPresetInput): boolean;
  updateColor(id: string, input: ColorPresetInput): void;
  removeColor(id: string): void;
  addGradient(input: GradientPresetInput): boolean;
  updateGradient(id: string, input: GradientPresetInput): void;
  removeGradient(id: string): void;
  toggleFavoriteFont(family: string): boolean;
  hidePackPreset(key: string): void;
  restorePackPresets(): void;
  /** What the editor tells the user once about the presets file, then acknowledges. */
  notice: StoreNotice | null;
  acknowledgeNotice(): void;
}

/** The record without name keys for presets that have no name, as the file stores them. */
function withName<T extends object>(preset: T, name: string | undefined): T & { name?: string } {
  return name === undefined ? preset : { ...preset, name };
}

/** The host could not use the presets' file and kept it under another name. */
export const PRESETS_DAMAGED_STATUS = "editor.status.presetsDamaged";
/** The presets' file is there but could not be read: it is left as it is and not written. */
export const PRESETS_UNREADABLE_STATUS = "editor.status.presetsUnreadable";
/** The status that says a change of the presets did not reach the file. */
export const PRESETS_SAVE_FAILED_STATUS = "editor.status.presetsSaveFailed";

/**
 * The schema guards every write: a record it refuses is not sent (the change still stands in
 * memory). Either way a record that was not stored rejects, so the user hears of it.
 */
async function writeCheckedPresets(presets: UserPresets): Promise<void> {
  const checked = UserPresetsSchema.safeParse(presets);
  if (!checked.success) throw new Error("the user presets do not fit their schema");
  await writeUserPresets(checked.data);
}

export interface UserPresetsOptions {
  /** Told when a change could not be written; the same function at every render. */
  onSaveFailed?: () => void;
}

export function useUserPresets({ onSaveFailed }: UserPresetsOptions = {}): UserPresetsStore {
  // The persisted record wants the same writer at every render: keep `onSaveFailed` stable.
  const write = useCallback(
    async (presets: UserPresets) => {
      try {
        await writeCheckedPresets(presets);
      } catch (error) {
        onSaveFailed?.();
        throw error;
      }
    },
    [onSaveFailed],
  );
  // A missing host file answers the empty record; a failed read keeps the empty defaults.
  const {
    record: presets,
    notice,
    acknowledgeNotice,
    change: commit,
  } = usePersistedRecord(EMPTY_USER_PRESETS, readUserPresets, write);

  const addColor = useCallback(
    ({ fill, stroke, name }: ColorPresetInput) =>
      commit((current) =>
        current.colors.length >= MAX_PRESETS_OF_EACH_KIND
          ? null
          : {
              ...current,
              colors: [...current.colors, withName({ id: newPresetId(), fill, stroke }, presetName(name))],
            },
      ),
    [commit],
  );
  const updateColor = useCallback(
    (id: string, { fill, stroke, name }: ColorPresetInput) => {
      commit((current) => ({
        ...current,
        colors: current.colors.map((preset) =>
          preset.id === id ? withName({ id, fill, stroke }, presetName(name)) : preset,
        ),
      }));
    },
    [commit],
  );
  const removeColor = useCallback(
    (id: string) => {
      commit((current) => ({ ...current, colors: current.colors.filter((preset) => preset.id !== id) }));
    },
    [commit],
  );
  const addGradient = useCallback(
    ({ from, to, angle, name }: GradientPresetInput) =>
      commit((current) =>
        current.gradients.length >= MAX_PRESETS_OF_EACH_KIND
          ? null
          : {
              ...current,
              gradients: [...current.gradients, withName({ id: newPresetId(), from, to, angle }, presetName(name))],
            },
      ),
    [commit],
  );
  const updateGradient = useCallback(
    (id: string, { from, to, angle, name }: GradientPresetInput) => {
      commit((current) => ({
        ...current,
        gradients: current.gradients.map((preset) =>
          preset.id === id ? withName({ id, from, to, angle }, presetName(name)) : preset,
        ),
      }));
    },
    [commit],
  );
  const removeGradient = useCallback(
    (id: string) => {
      commit((current) => ({ ...current, gradients: current.gradients.filter((preset) => preset.id !== id) }));
    },
    [commit],
  );
  const toggleFavoriteFont = useCallback(
    (family: string) =>
      commit((current) => {
        if (current.favoriteFonts.includes(family)) {
          return { ...current, favoriteFonts: current.favoriteFonts.filter((font) => font !== family) };
        }
        if (current.favoriteFonts.length >= MAX_PRESETS_OF_EACH_KIND) return null;
        return { ...current, favoriteFonts: [...current.favoriteFonts, family] };
      }),
    [commit],
  );
  const hidePackPreset = useCallback(
    (key: string) => {
      // A key that could not be stored would make every later write fail; no pack makes one.
      if (!HiddenPackPresetKeySchema.safeParse(key).success) return;
      commit((current) =>
        current.hiddenPackPresetKeys.includes(key) || current.hiddenPackPresetKeys.length >= MAX_HIDDEN_PACK_PRESETS
          ? null
          : { ...current, hiddenPackPresetKeys: [...current.hiddenPackPresetKeys, key] },
      );
    },
    [commit],
  );
  const restorePackPresets = useCallback(() => {
    commit((current) => (current.hiddenPackPresetKeys.length === 0 ? null : { ...current, hiddenPackPresetKeys: [] }));
  }, [commit]);

  return useMemo(
    () => ({
      ...presets,
      canAddColor: presets.colors.length < MAX_PRESETS_OF_EACH_KIND,
      canAddGradient: presets.gradients.length < MAX_PRESETS_OF_EACH_KIND,
      addColor,
      updateColor,
      removeColor,
      addGradient,
      updateGradient,
      removeGradient,
      toggleFavoriteFont,
      hidePackPreset,
      restorePackPresets,
      notice,
      acknowledgeNotice,
    }),
    [
      presets,
      addColor,
      updateColor,
      removeColor,
      addGradient,
      updateGradient,
      removeGradient,
      toggleFavoriteFont,
      hidePackPreset,
      restorePackPresets,
      notice,
      acknowledgeNotice,
    ],
  );
}
