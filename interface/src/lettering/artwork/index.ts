// Placed pack artwork: placing it from a pack and its effect style.
import type { EditorFeature } from "../../editor/assembly/editorFeatures";
import { addSfx, updateStyle } from "./assetCommands";

export const packArtworkFeature = {
  name: "pack artwork",
  documentCommands: [addSfx, updateStyle],
} satisfies EditorFeature;
