// The properties bar and its pickers: fill, opacity, outline, presets and fonts.
import type { EditorFeature } from "../../editor/assembly/editorFeatures";
import { clearBubbleGradients } from "./bubbleGradients";
import { letteringContextMembers } from "../letteringMembers";
import { PropertiesBar } from "./PropertiesBar";

export * from "./propsStyle";
export * from "./bubbleGradients";
export * from "./FontPicker";
export * from "./PaintPicker";
export * from "./PresetPopover";
export * from "./PresetsRow";
export * from "./PropertiesBar";

export const propertiesBarFeature = {
  name: "properties bar",
  // Above the error banner, at the column's top.
  stageBars: [{ name: "properties bar", rank: 100, component: PropertiesBar }],
  documentCommands: [clearBubbleGradients],
  contextMembers: letteringContextMembers,
} satisfies EditorFeature;
