// The export's member of the editor context: exporting the active page as a picture, or every
// page as a zip of pictures.
import type { ContextMemberHooks, StageContextSoFar } from "../editor/context/contextMembers";
import { useExportController, type ExportingMember } from "./useExportController";

declare module "../editor/context/EditorContext" {
  interface FeatureContextMembers {
    /** Exporting the active page as a picture, or every page as a zip of pictures. */
    exporting: ExportingMember;
  }
}

function useExportingMember({ editor, registry, flash, resolveLayerSrc, pageAssetsFor }: StageContextSoFar) {
  const exporting = useExportController({ editor, registry, flash, resolveLayerSrc: resolveLayerSrc!, pageAssetsFor });
  return { exporting };
}

export const exportContextMembers: ContextMemberHooks = { names: ["exporting"], afterStage: useExportingMember };
