// The user's own colour and gradient presets, favourite fonts and hidden pack presets, as the host
// keeps them in one file.

import { z } from "zod";
import { callCommand } from "../../bridge/callCommand";

export const MAX_PRESETS_OF_EACH_KIND = 60;
export const MAX_HIDDEN_PACK_PRESETS = 200;
export const MAX_PRESET_NAME_LENGTH = 40;
/** The longest key a legal pack makes: a pack id of 64 characters, "/", a preset id of 64. */
export const MAX_HIDDEN_PACK_PRESET_KEY_LENGTH = 64 + 1 + 64;

const ColourSchema = z.string().regex(/^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/);
const PresetIdSchema = z.string().min(1).max(64);
const PresetNameSchema = z.string().max(MAX_PRESET_NAME_LENGTH).optional();

export const HiddenPackPresetKeySchema = z
  .string()
  .min(3)
  .max(MAX_HIDDEN_PACK_PRESET_KEY_LENGTH)
  .regex(/^[^/]+\/[^/]+$/);

export const UserColorPresetSchema = z.object({
  id: PresetIdSchema,
  fill: ColourSchema,
  stroke: ColourSchema,
  name: PresetNameSchema,
});

export const UserGradientPresetSchema = z.object({
  id: PresetIdSchema,
  from: ColourSchema,
  to: ColourSchema,
  angle: z.number().min(0).max(360),
  name: PresetNameSchema,
});

export const UserPresetsSchema = z.object({
  colors: z.array(UserColorPresetSchema).max(MAX_PRESETS_OF_EACH_KIND).default([]),
  gradients: z.array(UserGradientPresetSchema).max(MAX_PRESETS_OF_EACH_KIND).default([]),
  favoriteFonts: z.array(z.string().min(1).max(128)).max(MAX_PRESETS_OF_EACH_KIND).default([]),
  hiddenPackPresetKeys: z.array(HiddenPackPresetKeySchema).max(MAX_HIDDEN_PACK_PRESETS).default([]),
});

export type UserColorPreset = z.output<typeof UserColorPresetSchema>;
export type UserGradientPreset = z.output<typeof UserGradientPresetSchema>;
export type UserPresets = z.output<typeof UserPresetsSchema>;

export const EMPTY_USER_PRESETS: UserPresets = UserPresetsSchema.parse({});

export function newPresetId(): string {
  return `user-${crypto.randomUUID()}`;
}

/** A name as stored: trimmed, at most 40 characters, and none when blank. */
export function presetName(name: string | undefined): string | undefined {
  const trimmed = name?.trim() ?? "";
  if (trimmed === "") return undefined;
  return Array.from(trimmed).slice(0, MAX_PRESET_NAME_LENGTH).join("");
}

/** The host's record, checked; a failed call or an answer outside the schema rejects. */
export async function readUserPresets(): Promise<UserPresets> {
  return UserPresetsSchema.parse(await callCommand<unknown>("read_user_presets"));
}

export async function writeUserPresets(presets: UserPresets): Promise<void> {
  await callCommand("write_user_presets", { presets });
}
