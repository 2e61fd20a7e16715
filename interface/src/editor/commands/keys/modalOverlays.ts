import type { DialogState } from "../../canvas/useDialogState";
import type { EditorContext } from "../../context/EditorContext";

/**
 * Whether a dialog takes the whole window: one of the features' frame overlays or the
 * missing-packs notice. Each only reads the document, so the keys that change it stay off meanwhile.
 */
export function modalOverlayOpen(
  dialogs: Pick<DialogState, "openOverlays" | "showMissingWarning" | "missingPacks">,
): boolean {
  return dialogs.openOverlays.length > 0 || (dialogs.showMissingWarning && dialogs.missingPacks.length > 0);
}

/**
 * An overlay of a feature (the guided tour, the spread preview) that claims the keys while it is
 * up: the keys that change the document are off, and the keys bound to it (`KeyBinding.overlay`)
 * are matched first.
 */
export interface KeyOverlay {
  readonly name: string;
  readonly isOpen: (context: EditorContext) => boolean;
}

/** The first of the overlays that is up, in the order the features were given. */
export function openKeyOverlay(overlays: readonly KeyOverlay[], context: EditorContext): string | null {
  return overlays.find((overlay) => overlay.isOpen(context))?.name ?? null;
}
