import { messageDialog } from "../bridge/plugins";

/**
 * Asks an OK/Cancel question in the host's warning message box. Only an explicit "Ok" confirms:
 * Cancel, closing the box or any other answer leaves the action undone. A failing message box
 * rejects with the bridge's text, so the caller's action does not go on.
 */
export async function confirmAction(message: string): Promise<boolean> {
  const answer = await messageDialog(message, { kind: "warning", buttons: "OkCancel" });
  return answer === "Ok";
}
