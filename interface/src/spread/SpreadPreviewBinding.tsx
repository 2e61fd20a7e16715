// The spread preview fed from the editor: the document's pages, direction and covers, the
// project's pictures, the installed packs, and the layout setting.

import { shallowEqual, useEditorValue } from "../editor/context/EditorContext";
import { SpreadPreview } from "./SpreadPreview";

export function SpreadPreviewBinding({ onClose }: { onClose: () => void }) {
  const { project, assets, registry, pageId, layout, updateSettings } = useEditorValue(
    ({ editor, registry, appSettings }) => ({
      project: editor.project,
      assets: editor.assets,
      registry,
      pageId: editor.page.id,
      layout: appSettings.settings.previewLayout,
      updateSettings: appSettings.update,
    }),
    shallowEqual,
  );
  return (
    <SpreadPreview
      pages={project.pages}
      readingDirection={project.readingDirection}
      hasCover={project.hasCover !== false}
      hasBackCover={project.hasBackCover === true}
      assets={assets}
      installedPackIds={registry.ids}
      assetCategories={registry.assetCategories}
      initialPageId={pageId}
      layout={layout}
      onLayoutChange={(previewLayout) => updateSettings({ previewLayout })}
      onClose={onClose}
    />
  );
}
