// Lettering drawn on a 2D canvas as the stage shows it: text layers and bubble tails.
export * from "./drawing";
export * from "./drawTextLayer";
export * from "./drawBubbleTail";
export * from "./drawTranslucentBubble";
export * from "../verticalFontFace";
