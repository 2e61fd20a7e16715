import { z } from "zod";
import { callCommand } from "../bridge/callCommand";

// The allowed values, in the order the settings panel offers them.
export const CANVAS_BACKGROUNDS = ["system", "light", "dark", "gray", "beige"] as const;
export const DEFAULT_PAPERS = ["A4", "A5", "B5", "B4"] as const;
export const DEFAULT_GUTTERS_MM = [3, 5] as const;

export type CanvasBackground = (typeof CANVAS_BACKGROUNDS)[number];
export type DefaultGutterMm = (typeof DEFAULT_GUTTERS_MM)[number];

// Made on first use, not while the page starts: the stored settings are checked only once the host has
// answered them.
export const AppSettingsSchema = z.lazy(() =>
  z.object({
    theme: z.enum(["light", "dark"]).default("light"),
    canvasBackground: z.enum(CANVAS_BACKGROUNDS).default("light"),
    canvasGrid: z.boolean().default(false),
    defaultPaper: z.enum(DEFAULT_PAPERS).default("B5"),
    defaultGutterMm: z.union([z.literal(3), z.literal(5)]).default(5),
    previewSpread: z.boolean().default(true),
    previewLayout: z.enum(["paged", "scroll"]).default("paged"),
  }),
);

export type AppSettings = z.output<typeof AppSettingsSchema>;

/** What the schema makes of an empty record, written out so that the first screen needs no schema. */
export const DEFAULT_APP_SETTINGS: AppSettings = {
  theme: "light",
  canvasBackground: "light",
  canvasGrid: false,
  defaultPaper: "B5",
  defaultGutterMm: 5,
  previewSpread: true,
  previewLayout: "paged",
};

export async function readAppSettings(): Promise<AppSettings> {
  return AppSettingsSchema.parse(await callCommand<unknown>("read_app_settings"));
}

export async function writeAppSettings(settings: AppSettings): Promise<void> {
  await callCommand("write_app_settings", { settings: AppSettingsSchema.parse(settings) });
}
