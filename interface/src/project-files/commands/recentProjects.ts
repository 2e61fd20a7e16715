import { callCommand } from "../../bridge/callCommand";

/** Keeps the recent-projects list; a list that cannot be written costs nothing else. */
export async function recordRecentProject(path: string): Promise<void> {
  try {
    await callCommand("record_recent_project", { path });
  } catch {
    // The file itself was opened or saved; only the list missed it.
  }
}
