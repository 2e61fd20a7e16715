/** The page drawing and encoding of exports, loaded on the first call. */
export const loadExportPipeline = () => import("./exportPipeline");
