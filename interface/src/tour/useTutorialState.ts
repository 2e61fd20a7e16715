import { useCallback, useMemo, useState } from "react";

/** Set to "true" once the tour has been finished; until then it opens at every start. */
export const TUTORIAL_COMPLETED_KEY = "tavrinok-tutorial-completed-v1";

export interface TutorialState {
  open: boolean;
  /** The index of the current step in `TUTORIAL_STEPS`. */
  step: number;
  setStep: (step: number) => void;
  /** Remembers that the tour was finished, closes it and goes back to the first step. */
  complete: () => void;
  /** Opens the tour again at the first step; the stored flag stays as it is. */
  restart: () => void;
}

function tutorialCompleted(): boolean {
  try {
    return window.localStorage.getItem(TUTORIAL_COMPLETED_KEY) === "true";
  } catch {
    // An unreadable storage is treated as a first start: showing the tour again costs little.
    return false;
  }
}

export function useTutorialState(): TutorialState {
  const [open, setOpen] = useState(() => !tutorialCompleted());
  const [step, setStep] = useState(0);

  const complete = useCallback(() => {
    try {
      window.localStorage.setItem(TUTORIAL_COMPLETED_KEY, "true");
    } catch {
      // Without storage the tour only stays closed until the next start.
    }
    setOpen(false);
    setStep(0);
  }, []);

  const restart = useCallback(() => {
    setStep(0);
    setOpen(true);
  }, []);

  return useMemo(() => ({ open, step, setStep, complete, restart }), [open, step, complete, restart]);
}
