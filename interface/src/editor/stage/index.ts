// The stage and viewport: StageViewport draws from explicit inputs, EditorStage feeds it from the
// editor context, and the layer-view registry lets features draw their own layer kinds.
export * from "./zoom";
export * from "./printGeometry";
export * from "./layerViews";
export * from "./spacePan";
export * from "./StageViewport";
export * from "./EditorStage";
