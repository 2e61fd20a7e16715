import type { DialogState } from "../../canvas/useDialogState";

/**
 * Whether an overlay that takes the whole window is up: the guided tour, the spread preview, the
 * save-as-template dialog or the missing-packs notice. Each only reads the document, so the keys
 * that change it stay off meanwhile.
 */
export function modalOverlayOpen(
  tutorialOpen: boolean,
  dialogs: Pick<DialogState, "spreadOpen" | "saveTemplateOpen" | "showMissingWarning" | "missingPacks">,
): boolean {
  return (
    tutorialOpen ||
    dialogs.spreadOpen ||
    dialogs.saveTemplateOpen ||
    (dialogs.showMissingWarning && dialogs.missingPacks.length > 0)
  );
}
