// The stage and viewport: StageViewport draws from explicit inputs, EditorStage feeds it from the
// editor context, and the layer views that features bring draw their own layer kinds.
export * from "./zoom";
export * from "./printGeometry";
export * from "./layerViews";
export * from "./spacePan";
export * from "./StageViewport";
export * from "./EditorStage";
