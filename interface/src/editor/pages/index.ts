// The pages manager. Loading this module puts it into the tool column as the pages tool's panel.
import { TOOL_PANEL_BODIES } from "../frame/toolPanelSlots";
import { PagesTool } from "./PagesTool";

export * from "./pageMarks";
export * from "./PageThumbnail";
export * from "./PageCard";
export * from "./PagesManager";
export * from "./PagesTool";

TOOL_PANEL_BODIES.pages = PagesTool;
