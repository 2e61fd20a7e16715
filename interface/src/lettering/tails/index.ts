// Speech-bubble tails: their geometry, commands and stage drawing. Loading this module puts the
// bubble view, which draws tails, into the stage's pack-artwork slot.
import { registerLayerView } from "../../editor/stage/layerViews";
import { BubbleArtworkView } from "./BubbleArtworkView";

export * from "./tailGeometry";
export * from "./tailCommands";
export * from "./BubbleTailSvg";
export * from "./BubbleGroups";
export * from "./BubbleArtworkView";

registerLayerView("asset", BubbleArtworkView);
