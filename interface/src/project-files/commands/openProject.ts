import { assetsFromEntries } from "../archiveLayout";
import { readProjectArchive } from "../readProjectArchive";
import { STATUS } from "../../editor/store/statusKeys";
import { defineCommand } from "../../editor/commands/command";
import { recordRecentProject } from "./recentProjects";

/** Opens the project at `path` with a fresh history. A file that cannot be read changes nothing. */
export const openProject = defineCommand({
  name: "openProject",
  labelKey: "editor.header.open",
  // Replacing the document resets the history; nothing is recorded.
  history: "none",
  async run(store, path: string): Promise<void> {
    const archive = await readProjectArchive(path);
    const opened = archive.project;
    // The stored active page is not restored: a project always opens on its first page.
    const next = { ...opened, editor: { ...opened.editor, activePageId: opened.pages[0].id } };
    // The first page is laid out while the host still checks every entry's data; a damaged entry
    // fails the open then, and the project that was open comes back as it was.
    const shown = store.showProjectTentatively(next, assetsFromEntries(next, archive.entries), path);
    try {
      await archive.checked();
    } catch (error) {
      shown.revert();
      throw error;
    }
    shown.commit();
    store.setStatus(STATUS.projectOpened);
    await recordRecentProject(path);
  },
});
