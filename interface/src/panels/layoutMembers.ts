// The layout's members of the editor context: the author's own templates, and the commands that
// lay the page out (`template`, which other features may add their commands to), panel editing and
// the panels as targets of drops.
import type { PagePoint } from "../document/paper";
import type { ContextMemberHooks, ContextSoFar, StageContextSoFar } from "../editor/context/contextMembers";
import { useStoreNotice } from "../editor/context/storeNotice";
import type { PanelEditController } from "./editing/usePanelEdit";
import {
  TEMPLATES_DAMAGED_STATUS,
  TEMPLATES_UNREADABLE_STATUS,
  useCustomTemplates,
  type CustomTemplatesStore,
} from "./custom/useCustomTemplates";
import { usePanelEditMember } from "./editing/panelEditMember";
import { panelIdAt, usePanelTargets } from "./panelTargets";
import { useTemplateCommands, type TemplateCommands } from "./useTemplateCommands";

/** The `template` member: the layout's commands, and those other features add to it. */
// eslint-disable-next-line @typescript-eslint/no-empty-object-type -- other features extend it
export interface TemplateMember extends TemplateCommands {}

declare module "../editor/context/EditorContext" {
  interface FeatureContextMembers {
    /** The author's own templates ("My templates"), kept outside projects. */
    customTemplates: CustomTemplatesStore;
    /** Choosing the page's panel layout, clearing the page, and choosing its pictures. */
    template: TemplateMember;
  }
}

const TEMPLATES_NOTICES = { damaged: TEMPLATES_DAMAGED_STATUS, unreadable: TEMPLATES_UNREADABLE_STATUS } as const;

function useCustomTemplatesMember({ editor, flash }: ContextSoFar) {
  const customTemplates = useCustomTemplates();
  useStoreNotice(customTemplates, TEMPLATES_NOTICES, editor.setStatus, flash.announce);
  return { customTemplates };
}

// A picture dropped on a panel goes into it.
const panelDropTargets = ({ editor }: ContextSoFar) => ({
  dropTargetAt: (point: PagePoint) => panelIdAt(editor.getState().page, point),
});

function useLayoutStageMembers(built: StageContextSoFar) {
  const { panelEdit } = usePanelEditMember(built);
  const { panelTargets } = usePanelTargets(built);
  const { template } = useTemplateMember(built, panelEdit);
  return { panelEdit, panelTargets, template };
}

function useTemplateMember(
  { editor, registry, customTemplates, refs, selection }: StageContextSoFar,
  panelEdit: PanelEditController,
) {
  const commands = useTemplateCommands({
    editor,
    registry,
    customTemplates: customTemplates!,
    refs,
    setSelectedPanelId: selection.setSelectedPanelId,
    panelEdit,
  });
  // The features listed after the layout add their commands to this one member.
  return { template: commands as TemplateMember };
}

export const layoutContextMembers: ContextMemberHooks = {
  names: ["customTemplates", "panelEdit", "panelTargets", "template"],
  beforeStage: useCustomTemplatesMember,
  stageInputs: panelDropTargets,
  afterStage: useLayoutStageMembers,
};
