import type { LocalizedText } from "../../document/schema";
import { entriesFromAssets } from "../archiveLayout";
import { chooseProjectSavePath } from "../../bridge/projectDialogs";
import { collectRequiredPacks, documentLayers } from "../requiredPacks";
import { writeProjectArchive } from "../writeProjectArchive";
import { STATUS } from "../../editor/store/statusKeys";
import { defineCommand } from "../../editor/commands/command";
import { recordRecentProject } from "./recentProjects";

/**
 * Saves to the current path, asking for one when there is none. Answers the path written, or null
 * when the dialog was cancelled. A failed save leaves the document, path and status alone.
 */
export const saveProject = defineCommand({
  name: "saveProject",
  labelKey: "editor.header.save",
  history: "none",
  async run(store, names: ReadonlyMap<string, LocalizedText>, onPathChosen?: () => void): Promise<string | null> {
    const destination = store.getState().currentPath ?? (await chooseProjectSavePath("project.tvk"));
    if (destination === null) return null;
    onPathChosen?.();
    // A picture still being imported would be missing from the file while the editor shows it.
    await store.importsSettled();
    const { project, assets } = store.getState();
    const requiredPacks = collectRequiredPacks(documentLayers(project), project.requiredPacks, names);
    await writeProjectArchive(destination, {
      project: { ...project, requiredPacks },
      entries: await entriesFromAssets(assets),
    });
    // Writing takes a while and the keys stay live meanwhile: only the pack list of what was written
    // joins the document, so an edit made during the write is not undone.
    store.setProject((current) => ({ ...current, requiredPacks }));
    store.setCurrentPath(destination);
    store.setStatus(STATUS.projectSaved);
    await recordRecentProject(destination);
    return destination;
  },
});
