// The spread preview: the project's pages read as spreads or as a column, over the editor.
import { lazy } from "react";
import type { EditorFeature } from "../assembly/editorFeatures";

export * from "./readerRules";

export const spreadPreviewFeature: EditorFeature = {
  name: "spread preview",
  // Loaded after the first screen, which never shows it.
  frame: {
    spreadPreview: lazy(() =>
      import("./SpreadPreviewBinding").then((module) => ({ default: module.SpreadPreviewBinding })),
    ),
  },
};
