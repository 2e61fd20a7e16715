// The guided tour, one of the editor's overlays.
import { lazy } from "react";
import type { EditorFeature } from "../assembly/editorFeatures";
import "../../styles/tour.css";

export * from "./tutorialSteps";
export * from "./tutorialGeometry";
export * from "./useTutorialState";

// Loaded after the first screen: the tour comes up over the stage once it is shown.
const TutorialTour = lazy(() => import("./TutorialTour").then((module) => ({ default: module.TutorialTour })));

export const tourFeature: EditorFeature = { name: "tour", frame: { tour: TutorialTour } };
