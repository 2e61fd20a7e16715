// The pages manager fed from the editor context. Every change is an editor store operation; the
// tool adds the delete confirmation and clears the selected panel where the page under it changes.

import { useTranslation } from "react-i18next";
import { MAX_PAGES } from "../../document/schema";
import { confirmAction } from "../../shared/confirmAction";
import { useEditor } from "../context/EditorContext";
import { activePageOf } from "../store/editorStore";
import { PagesManager } from "./PagesManager";

export function PagesTool() {
  const { editor, selection, session } = useEditor();
  const { t } = useTranslation();
  const { project } = editor;
  const clearPanel = () => selection.setSelectedPanelId(null);
  const activePageId = activePageOf(project).id;

  // A message box that fails shows its error and removes nothing.
  const remove = (pageId: string) =>
    session.run(async () => {
      if (!(await confirmAction(t("editor.pages.removeConfirm")))) return;
      clearPanel();
      editor.removePage(pageId);
    });

  return (
    <PagesManager
      pages={project.pages}
      activePageId={activePageId}
      // The context has no page images reader of its own yet; the store's is the same data.
      assetsFor={editor.pageAssetsFor}
      readingDirection={project.readingDirection}
      onReadingDirectionChange={editor.setReadingDirection}
      hasCover={project.hasCover !== false}
      onHasCoverChange={editor.setHasCover}
      hasBackCover={project.hasBackCover === true}
      onHasBackCoverChange={editor.setHasBackCover}
      canAddPage={project.pages.length < MAX_PAGES}
      onSelect={(pageId) => {
        clearPanel();
        editor.selectPage(pageId);
      }}
      onAdd={(position) => {
        clearPanel();
        editor.addPage(position);
      }}
      onDuplicate={editor.duplicatePage}
      onRemove={(pageId) => void remove(pageId)}
      onReorder={editor.reorderPage}
      onRename={editor.renamePage}
      onLockedChange={(pageId, locked) => {
        if (locked && pageId === activePageId) clearPanel();
        editor.setPageLocked(pageId, locked);
      }}
      onBackgroundColorChange={(pageId, color) => editor.setPageBackgroundColor(pageId, color ?? "")}
      onBackgroundColorCommit={() => editor.history.endGesture()}
    />
  );
}
