import { callCommand } from "../bridge/callCommand";

/**
 * The project path given on the command line, or null. The host hands its list out once; only
 * the first path is opened, and a failure to ask simply opens nothing.
 */
export async function takeFirstPendingPath(): Promise<string | null> {
  try {
    const paths = await callCommand<unknown>("take_pending_open_paths");
    if (!Array.isArray(paths)) return null;
    const first: unknown = paths[0];
    return typeof first === "string" && first !== "" ? first : null;
  } catch {
    return null;
  }
}
