import type { Panel } from "../../document/schema";

export interface PanelDeletionInputs {
  /** Removes the panel from the page's template. */
  deletePanel: (panelId: string) => void;
  /** Whether the panel holds a picture, on the page or among the page's images. */
  hasImage: (panel: Panel) => boolean;
  /** Asks the author; resolves true only when confirmed. */
  confirm: (message: string) => Promise<boolean>;
  /** The translated "this panel's image will also be deleted" question. */
  message: string;
}

/**
 * The panel editor's deleter: an empty panel goes at once, one with a picture only after the
 * author agrees to lose the picture too. Declining changes nothing.
 */
export function createPanelDeleter({ deletePanel, hasImage, confirm, message }: PanelDeletionInputs) {
  return async (panel: Panel): Promise<boolean> => {
    if (hasImage(panel) && !(await confirm(message))) return false;
    deletePanel(panel.id);
    return true;
  };
}
