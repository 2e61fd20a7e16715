// The spread preview: the project's pages read as spreads or as a column, over the editor.
import type { EditorFeature } from "../assembly/editorFeatures";
import { SpreadPreviewBinding } from "./SpreadPreviewBinding";

export * from "./readerRules";
export * from "./useSpreadPreviews";
export * from "./SpreadPreview";

export const spreadPreviewFeature: EditorFeature = {
  name: "spread preview",
  frame: { spreadPreview: SpreadPreviewBinding },
};
