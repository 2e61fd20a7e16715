// The pages manager fed from the editor context. Every change runs an editor command; the tool adds
// the delete confirmation and clears the selected panel where the page under it changes.

import { useTranslation } from "react-i18next";
import { confirmAction } from "../shared/confirmAction";
import { shallowEqual, useCurrentEditor, useEditorValue } from "../editor/context/EditorContext";
import { activePageOf } from "../editor/store/editorStore";
import { PagesManager } from "./PagesManager";

export function PagesTool() {
  const { project, pageAssetsFor, canAddPage } = useEditorValue(
    ({ editor }) => ({
      project: editor.project,
      pageAssetsFor: editor.pageAssetsFor,
      canAddPage: editor.isEnabled("addPage"),
    }),
    shallowEqual,
  );
  const currentEditor = useCurrentEditor();
  // The actions run on the editor as it is when they happen.
  const editor = {
    run: () => currentEditor().editor.run,
    endGesture: () => currentEditor().editor.history.endGesture(),
  };
  const { t } = useTranslation();
  const clearPanel = () => currentEditor().selection.setSelectedPanelId(null);
  const activePageId = activePageOf(project).id;

  // A message box that fails shows its error and removes nothing.
  const remove = (pageId: string) =>
    currentEditor().session.run(async () => {
      if (!(await confirmAction(t("editor.pages.removeConfirm")))) return;
      clearPanel();
      editor.run()("removePage", pageId);
    });

  return (
    <PagesManager
      pages={project.pages}
      activePageId={activePageId}
      assetsFor={pageAssetsFor}
      readingDirection={project.readingDirection}
      onReadingDirectionChange={(direction) => editor.run()("setReadingDirection", direction)}
      hasCover={project.hasCover !== false}
      onHasCoverChange={(value) => editor.run()("setHasCover", value)}
      hasBackCover={project.hasBackCover === true}
      onHasBackCoverChange={(value) => editor.run()("setHasBackCover", value)}
      canAddPage={canAddPage}
      onSelect={(pageId) => {
        clearPanel();
        editor.run()("selectPage", pageId);
      }}
      onAdd={(position) => {
        clearPanel();
        editor.run()("addPage", position);
      }}
      onDuplicate={(pageId) => editor.run()("duplicatePage", pageId)}
      onRemove={(pageId) => void remove(pageId)}
      onReorder={(pageId, index) => editor.run()("reorderPage", pageId, index)}
      onRename={(pageId, name) => editor.run()("renamePage", pageId, name)}
      onLockedChange={(pageId, locked) => {
        if (locked && pageId === activePageId) clearPanel();
        editor.run()("setPageLocked", pageId, locked);
      }}
      onBackgroundColorChange={(pageId, color) => editor.run()("setPageBackgroundColor", pageId, color ?? "")}
      onBackgroundColorCommit={() => editor.endGesture()}
    />
  );
}
