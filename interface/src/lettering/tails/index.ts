// Speech-bubble tails: their geometry and edits.
export * from "./tailGeometry";
export * from "./BubbleTailSvg";
export * from "./tailCommands";
export * from "./BubbleGroups";
