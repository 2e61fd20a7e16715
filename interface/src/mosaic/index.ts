// The mosaic tool: painting a page's mosaic mask and black bars, its panel in the tool column.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { MosaicToolPanel } from "./MosaicToolPanel";

export * from "./mosaicLimits";
export * from "./mosaicSnapshot";
export * from "./mosaicCommands";
export * from "./mosaicPainter";
export * from "./useMosaicController";
export * from "./useMosaicPreview";
export { MosaicToolPanel } from "./MosaicToolPanel";
export { MosaicPaintSurface } from "./MosaicPaintSurface";
export { MosaicOverlay } from "./MosaicOverlay";

export const mosaicFeature: EditorFeature = { name: "mosaic", toolPanels: { mosaic: MosaicToolPanel } };
