// The pages manager: the pages tool's panel in the tool column.
import { lazy } from "react";
import type { EditorFeature } from "../assembly/editorFeatures";

export * from "./pageMarks";

// Loaded after the first screen, which shows another tool.
const PagesTool = lazy(() => import("./PagesTool").then((module) => ({ default: module.PagesTool })));

export const pagesFeature: EditorFeature = { name: "pages", toolPanels: { pages: PagesTool } };
