// The guided tour. Loading this module puts it into the editor's overlays.
import { FRAME_SLOTS } from "../frame/frameSlots";
import { TutorialTour } from "./TutorialTour";
import "../../styles/tour.css";

export * from "./tutorialSteps";
export * from "./tutorialGeometry";
export * from "./useTutorialState";
export * from "./TutorialOverlay";

FRAME_SLOTS.tour = TutorialTour;
