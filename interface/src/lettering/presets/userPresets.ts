// The user's own colour and gradient presets, favourite fonts and hidden pack presets, as the host
// keeps them in one file.

import { z } from "zod";
import { callCommand } from "../../bridge/callCommand";

export const MAX_PRESETS_OF_EACH_KIND = 60;
export const MAX_HIDDEN_PACK_PRESETS = 200;
export const MAX_PRESET_NAME_LENGTH = 40;
/** The longest key a legal pack makes: a pack id of 64 characters, "/", a preset id of 64. */
export const MAX_HIDDEN_PACK_PRESET_KEY_LENGTH = 64 + 1 + 64;

// The schemas are made on first use, not while the page starts: the stored presets are checked only
// once the host has answered them.
let schemas: ReturnType<typeof makeSchemas> | undefined;
function presetSchemas(): ReturnType<typeof makeSchemas> {
  return (schemas ??= makeSchemas());
}

function makeSchemas() {
  const colour = z.string().regex(/^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/);
  const presetId = z.string().min(1).max(64);
  const presetName = z.string().max(MAX_PRESET_NAME_LENGTH).optional();

  const hiddenPackPresetKey = z
    .string()
    .min(3)
    .max(MAX_HIDDEN_PACK_PRESET_KEY_LENGTH)
    .regex(/^[^/]+\/[^/]+$/);

  const colorPreset = z.object({
    id: presetId,
    fill: colour,
    stroke: colour,
    name: presetName,
  });

  const gradientPreset = z.object({
    id: presetId,
    from: colour,
    to: colour,
    angle: z.number().min(0).max(360),
    name: presetName,
  });

  const presets = z.object({
    colors: z.array(colorPreset).max(MAX_PRESETS_OF_EACH_KIND).default([]),
    gradients: z.array(gradientPreset).max(MAX_PRESETS_OF_EACH_KIND).default([]),
    favoriteFonts: z.array(z.string().min(1).max(128)).max(MAX_PRESETS_OF_EACH_KIND).default([]),
    hiddenPackPresetKeys: z.array(hiddenPackPresetKey).max(MAX_HIDDEN_PACK_PRESETS).default([]),
  });

  return { hiddenPackPresetKey, colorPreset, gradientPreset, presets };
}

type PresetSchemas = ReturnType<typeof makeSchemas>;

export const HiddenPackPresetKeySchema = z.lazy(() => presetSchemas().hiddenPackPresetKey);
export const UserPresetsSchema = z.lazy(() => presetSchemas().presets);

export type UserColorPreset = z.output<PresetSchemas["colorPreset"]>;
export type UserGradientPreset = z.output<PresetSchemas["gradientPreset"]>;
export type UserPresets = z.output<typeof UserPresetsSchema>;

/** What the schema makes of an empty record, written out so that the first screen needs no schema. */
export const EMPTY_USER_PRESETS: UserPresets = {
  colors: [],
  gradients: [],
  favoriteFonts: [],
  hiddenPackPresetKeys: [],
};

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
