// Places in the frame that later features fill: the bars of the stage column and the overlays.
// A feature module sets its entry when it loads; an empty place renders nothing.

import type { ComponentType } from "react";
import type { Layer } from "../../document/schema";
import type { LayerMenuRequest } from "../canvas/useDialogState";

export interface LayerMenuSlotProps {
  menu: LayerMenuRequest;
  layer: Layer;
  onClose: () => void;
}

export interface FrameSlots {
  /** The properties bar above the stage. */
  propertiesBar?: ComponentType;
  /** The panel editing toolbar; it decides itself whether editing is on. */
  panelEditToolbar?: ComponentType;
  /** The panel context menu; it renders only while one is open. */
  panelMenu?: ComponentType;
  /** The save-as-template dialog, shown while its flag is set. */
  saveTemplateDialog?: ComponentType<{ onClose: () => void }>;
  layerMenu?: ComponentType<LayerMenuSlotProps>;
  /** The spread preview, shown while its flag is set. */
  spreadPreview?: ComponentType<{ onClose: () => void }>;
  /** The guided tour, always mounted; it shows itself while open. */
  tour?: ComponentType;
}

export const FRAME_SLOTS: FrameSlots = {};
