// The features the editor is built with, in one list: each fills its places in the frame and brings
// its document commands and frame commands, whose names become the editor's typed command sets below.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import type { CommandsByName } from "../editor/commands/command";
import type { ContextCommandsByName } from "../editor/commands/contextCommand";
import { layersFeature } from "../layers";
import { pagesFeature } from "../pages";
import { picturesFeature } from "../pictures";
import { tourFeature } from "../tour";
import { tailsFeature } from "../lettering/tails";
import { packArtworkFeature } from "../lettering/artwork";
import { assetBrowsersFeature } from "../lettering/browsers";
import { propertiesBarFeature } from "../lettering/props";
import { textFeature } from "../lettering/text";
import { layoutFeature } from "../panels";
import { settingsFeature } from "../settings";
import { mosaicFeature } from "../mosaic";
import { projectFilesFeature } from "../project-files";
import { spreadPreviewFeature } from "../spread";
import { exportFeature } from "../export";

export const EDITOR_FEATURES = [
  textFeature,
  tailsFeature,
  packArtworkFeature,
  assetBrowsersFeature,
  propertiesBarFeature,
  layoutFeature,
  layersFeature,
  pagesFeature,
  projectFilesFeature,
  settingsFeature,
  mosaicFeature,
  spreadPreviewFeature,
  picturesFeature,
  tourFeature,
  exportFeature,
] as const satisfies readonly EditorFeature[];

/** The document commands a list of features brings, as one union. */
export type CommandsOf<Features extends readonly EditorFeature[]> = Features[number] extends infer Feature
  ? Feature extends { readonly documentCommands: readonly (infer Command)[] }
    ? Command
    : never
  : never;

/** The frame commands a list of features brings, as one union. */
export type ContextCommandsOf<Features extends readonly EditorFeature[]> = Features[number] extends infer Feature
  ? Feature extends { readonly commands: readonly (infer Command)[] }
    ? Command
    : never
  : never;

// Every call by name (`editor.run("addPage")`, `editor.addPage()`) is checked against the commands
// of this list, while the core itself names none of them.
declare module "../editor/commands/command" {
  // eslint-disable-next-line @typescript-eslint/no-empty-object-type -- the commands are its inherited members
  interface RegisteredCommands extends CommandsByName<CommandsOf<typeof EDITOR_FEATURES>> {}
}

// The same for the frame commands a control runs by name (`useCommandRunner`).
declare module "../editor/commands/contextCommand" {
  // eslint-disable-next-line @typescript-eslint/no-empty-object-type -- the commands are its inherited members
  interface RegisteredContextCommands extends ContextCommandsByName<ContextCommandsOf<typeof EDITOR_FEATURES>> {}
}

/** The members of the editor context in the order the editor lists them. */
export const EDITOR_MEMBER_ORDER: readonly string[] = [
  "registry",
  "startupError",
  "onOpenPacks",
  "editor",
  "effectStyle",
  "tutorial",
  "flash",
  "userPresets",
  "customTemplates",
  "appSettings",
  "refs",
  "loading",
  "pageAssetsFor",
  "resolveLayerSrc",
  "session",
  "selection",
  "background",
  "tool",
  "canvas",
  "panelEdit",
  "panelTargets",
  "mosaic",
  "mosaicPainting",
  "sfx",
  "template",
  "exporting",
  "dialogs",
];
