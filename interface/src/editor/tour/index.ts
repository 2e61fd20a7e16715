// The guided tour, one of the editor's overlays.
import type { EditorFeature } from "../assembly/editorFeatures";
import { TutorialTour } from "./TutorialTour";
import "../../styles/tour.css";

export * from "./tutorialSteps";
export * from "./tutorialGeometry";
export * from "./useTutorialState";
export * from "./TutorialOverlay";

export const tourFeature: EditorFeature = { name: "tour", frame: { tour: TutorialTour } };
