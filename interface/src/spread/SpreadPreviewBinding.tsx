// The spread preview fed from the editor: the document's pages, direction and covers, the
// project's pictures, the installed packs, and the layout setting.

import { useEditor } from "../editor/context/EditorContext";
import { SpreadPreview } from "./SpreadPreview";

export function SpreadPreviewBinding({ onClose }: { onClose: () => void }) {
  const { editor, registry, appSettings } = useEditor();
  const { project } = editor;
  return (
    <SpreadPreview
      pages={project.pages}
      readingDirection={project.readingDirection}
      hasCover={project.hasCover !== false}
      hasBackCover={project.hasBackCover === true}
      assets={editor.assets}
      installedPackIds={registry.ids}
      assetCategories={registry.assetCategories}
      initialPageId={editor.page.id}
      layout={appSettings.settings.previewLayout}
      onLayoutChange={(previewLayout) => appSettings.update({ previewLayout })}
      onClose={onClose}
    />
  );
}
