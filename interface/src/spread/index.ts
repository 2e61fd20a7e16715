// The spread preview: the project's pages read as spreads or as a column, over the editor.
import { deferredComponent } from "../shared/deferredComponent";
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { openSpreadPreview, SPREAD_PREVIEW_DIALOG } from "./openSpreadPreview";
import { SPREAD_COMMANDS, SPREAD_OVERLAY } from "./readerKeys";
import { spreadContextMembers, spreadKeyState } from "./readerMember";

export * from "./readerRules";

export const spreadPreviewFeature = {
  name: "spread preview",
  // Loaded after the first screen, which never shows it.
  overlays: [
    {
      name: SPREAD_PREVIEW_DIALOG,
      component: deferredComponent(() =>
        import("./SpreadPreviewBinding").then((module) => module.SpreadPreviewBinding),
      ),
    },
  ],
  commands: [openSpreadPreview, ...SPREAD_COMMANDS],
  keyOverlays: [SPREAD_OVERLAY],
  contextMembers: spreadContextMembers,
  keyState: spreadKeyState,
} satisfies EditorFeature;
