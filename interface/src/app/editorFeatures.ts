// The features the editor is built with, in one list: each fills its places in the frame.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { layersFeature } from "../layers";
import { pagesFeature } from "../pages";
import { picturesFeature } from "../pictures";
import { tourFeature } from "../tour";
import { tailsFeature } from "../lettering/tails";
import { assetBrowsersFeature } from "../packs/browsers";
import { propertiesBarFeature } from "../lettering/props";
import { textFeature } from "../lettering/text";
import { layoutFeature } from "../panels";
import { settingsFeature } from "../settings";
import { mosaicFeature } from "../mosaic";
import { spreadPreviewFeature } from "../spread";
import { exportFeature } from "../export";

export const EDITOR_FEATURES: readonly EditorFeature[] = [
  textFeature,
  tailsFeature,
  assetBrowsersFeature,
  propertiesBarFeature,
  layoutFeature,
  layersFeature,
  pagesFeature,
  settingsFeature,
  mosaicFeature,
  spreadPreviewFeature,
  picturesFeature,
  tourFeature,
  exportFeature,
];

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
  "sfx",
  "template",
  "exporting",
  "dialogs",
];
