// The layout's members of the editor context: the author's own templates, and the commands that
// lay the page out (`template`, which other features may add their commands to).
import type { ContextMemberHooks, ContextSoFar, StageContextSoFar } from "../editor/context/contextMembers";
import { TEMPLATES_DAMAGED_STATUS, TEMPLATES_UNREADABLE_STATUS } from "../editor/context/statusFlashing";
import { useStoreNotice } from "../editor/context/storeNotice";
import { useCustomTemplates, type CustomTemplatesStore } from "./custom/useCustomTemplates";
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

function useTemplateMember({ editor, registry, customTemplates, refs, selection, canvas }: StageContextSoFar) {
  const commands = useTemplateCommands({
    editor,
    registry,
    customTemplates: customTemplates!,
    refs,
    setSelectedPanelId: selection.setSelectedPanelId,
    panelEdit: canvas.panelEdit,
  });
  // The features listed after the layout add their commands to this one member.
  return { template: commands as TemplateMember };
}

export const layoutContextMembers: ContextMemberHooks = {
  names: ["customTemplates", "template"],
  beforeStage: useCustomTemplatesMember,
  afterStage: useTemplateMember,
};
