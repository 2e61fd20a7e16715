// The pages manager: the pages tool's panel in the tool column.
import type { EditorFeature } from "../assembly/editorFeatures";
import { PagesTool } from "./PagesTool";

export * from "./pageMarks";
export * from "./PageThumbnail";
export * from "./PageCard";
export * from "./PagesManager";
export * from "./PagesTool";

export const pagesFeature: EditorFeature = { name: "pages", toolPanels: { pages: PagesTool } };
