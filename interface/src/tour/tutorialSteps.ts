// The tour's stops, in order. A step's id is also the `data-tutorial-target` value of the element
// it points at; its texts are "tutorial.steps.<index>.title" and ".description".
export const TUTORIAL_STEPS = ["welcome", "background", "text", "sfx", "canvas", "save-export"] as const;

export type TutorialStepId = (typeof TUTORIAL_STEPS)[number];

export const LAST_TUTORIAL_STEP = TUTORIAL_STEPS.length - 1;

export function tutorialStepId(index: number): TutorialStepId | undefined {
  return TUTORIAL_STEPS[index];
}
