// The layout tool fed from the editor context: applying runs the template command through the
// session's action runner, deleting a custom template asks first.

import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import type { PrintPreset } from "../../document/paper";
import { shallowEqual, useCurrentEditor, useEditorValue } from "../../editor/context/EditorContext";
import { ILLUSTRATION_CHOICE } from "../../pictures";
import { TEMPLATES_SAVE_FAILED } from "../useTemplateCommands";
import { confirmAction } from "../../shared/confirmAction";
import { LayoutTool } from "./LayoutTool";

export const CUSTOM_TEMPLATE_DELETED = "editor.status.customTemplateDeleted";

export function LayoutToolPanel() {
  const { page, project, packTemplates, customTemplateList } = useEditorValue(
    ({ editor, registry, customTemplates }) => ({
      page: editor.page,
      project: editor.project,
      packTemplates: registry.templates,
      customTemplateList: customTemplates.templates,
    }),
    shallowEqual,
  );
  // The actions run on the editor as it is when they happen.
  const currentEditor = useCurrentEditor();
  const { t } = useTranslation();

  const usedPapers = useMemo(
    () =>
      project.pages
        .filter((other) => other.id !== page.id)
        .map((other) => other.template?.printPreset)
        .filter((paper): paper is PrintPreset => paper !== undefined),
    [project.pages, page.id],
  );

  const deleteCustom = (id: string) =>
    currentEditor().session.run(async () => {
      const { customTemplates, editor } = currentEditor();
      const name = customTemplates.find(id)?.name ?? "";
      if (!(await confirmAction(t("editor.template.deleteTemplateConfirm", { name })))) return;
      editor.setStatus((await customTemplates.remove(id)) ? CUSTOM_TEMPLATE_DELETED : TEMPLATES_SAVE_FAILED);
    });

  return (
    <LayoutTool
      activeId={page.template?.id}
      initialPaper={page.template?.printPreset ?? project.editor.standardPaper}
      initialGutterMm={project.editor.standardGutterMm}
      usedPapers={usedPapers}
      locked={page.locked === true}
      customTemplates={customTemplateList}
      packTemplates={packTemplates}
      onSelect={(templateId, paper, gutterMm) =>
        void currentEditor().session.run(() => currentEditor().template.applyTemplate(templateId, paper, gutterMm))
      }
      onDeleteCustom={(id) => void deleteCustom(id)}
      illustration={{
        current: ILLUSTRATION_CHOICE.current(page),
        enabled: ILLUSTRATION_CHOICE.enabled(page),
        onChoose: () => void currentEditor().template.chooseIllustration(),
      }}
    />
  );
}
