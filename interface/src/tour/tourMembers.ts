// The tour's member of the editor context: its state, whose `setStep` also switches to the tool a
// step shows.
import { useMemo } from "react";
import type { ContextMemberHooks, ContextSoFar } from "../editor/context/contextMembers";
import { withToolForStep } from "./tourStepTools";
import { tutorialStepId } from "./tutorialSteps";
import { useTutorialState, type TutorialState } from "./useTutorialState";

declare module "../editor/context/EditorContext" {
  interface FeatureContextMembers {
    /** The guided tour; its `setStep` also switches to the tool that a step shows. */
    tutorial: TutorialState;
  }
}

function useTutorialMember({ tool }: ContextSoFar) {
  const tutorialState = useTutorialState();
  const tutorial = useMemo(
    () => ({ ...tutorialState, setStep: withToolForStep(tutorialState.setStep, tutorialStepId, tool.setTool) }),
    [tutorialState, tool.setTool],
  );
  return { tutorial };
}

export const tourContextMembers: ContextMemberHooks = { names: ["tutorial"], beforeStage: useTutorialMember };
