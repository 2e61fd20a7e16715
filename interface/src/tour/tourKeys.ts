// The tour's key: while it is up it claims the keys, and Escape finishes it from anywhere.

import { defineContextCommand } from "../editor/commands/contextCommand";
import { fixedArgs } from "../editor/commands/keys/keyBinding";
import type { KeyOverlay } from "../editor/commands/keys/modalOverlays";

export const TOUR_OVERLAY: KeyOverlay = { name: "tour", isOpen: ({ tutorial }) => tutorial.open };

/** Finishes the tour as its close button does: back to the first step, not opened at start again. */
export const finishTutorial = defineContextCommand({
  name: "finishTutorial",
  labelKey: "common.dismiss",
  keys: [{ overlay: TOUR_OVERLAY.name, test: (press) => press.key === "Escape", args: fixedArgs() }],
  run: ({ tutorial }) => {
    tutorial.setStep(0);
    tutorial.complete();
  },
});
