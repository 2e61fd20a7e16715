import { useEditorValue } from "../editor/context/EditorContext";
import { TutorialOverlay } from "./TutorialOverlay";

/** The tour fed from the editor's `tutorial` member, whose `setStep` also switches tools. */
export function TutorialTour() {
  const tutorial = useEditorValue((context) => context.tutorial);
  return (
    <TutorialOverlay
      open={tutorial.open}
      step={tutorial.step}
      onStepChange={tutorial.setStep}
      onComplete={tutorial.complete}
    />
  );
}
