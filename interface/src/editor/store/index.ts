// The editor store with its asset store, undo history and layer geometry.
export * from "./editorStore";
export * from "./useEditorStore";
export * from "../../document/projectAssets";
export * from "./undoStack";
export * from "./pageHistory";
export * from "../../document/layerGeometry";
export * from "./statusKeys";
