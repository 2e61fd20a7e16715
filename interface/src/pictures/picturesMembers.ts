// The pictures' members of the editor context: the page background as a one-panel template, and
// the picture commands, which join the layout's in `template`. They also route desktop drops.
import { useMemo } from "react";
import type { ContextMemberHooks, ContextSoFar, StageContextSoFar } from "../editor/context/contextMembers";
import { readImageAsFile } from "./readImageAsFile";
import { useBackgroundTemplate, type BackgroundTemplate } from "./useBackgroundTemplate";
import { usePictureCommands, type PictureCommands } from "./usePictureCommands";

declare module "../editor/context/EditorContext" {
  interface FeatureContextMembers {
    /** The page background as a one-panel template. */
    background: BackgroundTemplate;
  }
}

declare module "../panels/layoutMembers" {
  // eslint-disable-next-line @typescript-eslint/no-empty-object-type -- adds the picture commands
  interface TemplateMember extends PictureCommands {}
}

function useBackgroundMember({ editor }: ContextSoFar) {
  const background = useBackgroundTemplate(editor.page, editor.pageAssets.background?.previewUrl ?? null);
  return { background };
}

function usePictureDrops({ editor, session, background }: ContextSoFar) {
  const { run } = session;
  const { setPanelImage, addImageFile, trackImport } = editor;
  const dropRoutes = useMemo(
    () => ({ run, readImageAsFile, setPanelImage, addImageFile, trackImport }),
    [run, setPanelImage, addImageFile, trackImport],
  );
  return {
    dropRoutes,
    backgroundTemplate: background?.backgroundTemplate ?? null,
    pending: background?.measuringBackground === true,
  };
}

function usePictureCommandsMember({ editor, session, refs, selection, template }: StageContextSoFar) {
  const pictureCommands = usePictureCommands({
    editor,
    run: session.run,
    refs,
    currentPanelId: selection.currentPanelId,
  });
  const joined = useMemo(() => ({ ...template!, ...pictureCommands }), [template, pictureCommands]);
  return { template: joined };
}

export const picturesContextMembers: ContextMemberHooks = {
  names: ["background"],
  beforeStage: useBackgroundMember,
  stageInputs: usePictureDrops,
  afterStage: usePictureCommandsMember,
};
