// The pages manager: the pages tool's panel in the tool column.
import { Files } from "lucide-react";
import { deferredComponent } from "../shared/deferredComponent";
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { PAGE_COMMANDS } from "./commands";

export * from "./pageMarks";

// Loaded after the first screen, which shows another tool.
const PagesTool = deferredComponent(() => import("./PagesTool").then((module) => module.PagesTool));

export const pagesFeature = {
  name: "pages",
  tools: [{ id: "pages", icon: Files, rank: 70 }],
  toolPanels: { pages: PagesTool },
  documentCommands: PAGE_COMMANDS,
} satisfies EditorFeature;
