// The features the editor is built with, in one list: each fills its places in the frame.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { layersFeature } from "../editor/layers";
import { pagesFeature } from "../editor/pages";
import { picturesFeature } from "../pictures";
import { tourFeature } from "../editor/tour";
import { tailsFeature } from "../lettering/tails";
import { textFeature } from "../lettering/text";
import { settingsFeature } from "../settings";

export const EDITOR_FEATURES: readonly EditorFeature[] = [textFeature, tailsFeature, layersFeature, pagesFeature, settingsFeature, picturesFeature, tourFeature];
