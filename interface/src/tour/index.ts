// The guided tour, one of the editor's overlays.
import { deferredComponent } from "../shared/deferredComponent";
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { tourContextMembers } from "./tourMembers";
import "../styles/tour.css";
import { restartTutorial } from "./restartTutorial";
import { finishTutorial, TOUR_OVERLAY } from "./tourKeys";

export * from "./tutorialSteps";
export * from "./tutorialGeometry";
export * from "./useTutorialState";

// Loaded after the first screen: the tour comes up over the stage once it is shown.
const TutorialTour = deferredComponent(() => import("./TutorialTour").then((module) => module.TutorialTour));

export const tourFeature = {
  name: "tour",
  // Over the features' dialogs, under the notice of missing packs.
  windowPieces: [{ name: "tour", rank: 600, component: TutorialTour }],
  commands: [finishTutorial, restartTutorial],
  keyOverlays: [TOUR_OVERLAY],
  contextMembers: tourContextMembers,
} satisfies EditorFeature;
