// The native dialogs that pick a project file to open or a place to save one.

import { openFileDialog, saveFileDialog, type DialogFilter } from "./plugins";

export const PROJECT_FILE_FILTER: DialogFilter = { name: "Tavrinok Project", extensions: ["tvk"] };

/** One project file to open, or null when the dialog was cancelled. */
export function chooseProjectToOpen(): Promise<string | null> {
  return openFileDialog({ filters: [PROJECT_FILE_FILTER] });
}

/** Where to save the project, or null when the dialog was cancelled. */
export function chooseProjectSavePath(defaultName: string): Promise<string | null> {
  return saveFileDialog({ defaultPath: defaultName, filters: [PROJECT_FILE_FILTER] });
}
