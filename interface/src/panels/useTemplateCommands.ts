// The template commands of the editor context: choosing a layout for the page, with the questions
// the user must answer first, and clearing the page back to its paper's one-panel layout.

import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import type { PrintPreset } from "../document/paper";
import type { PackRegistry } from "../packs";
import type { EditorRefs } from "../editor/context/EditorContext";
import { viewportSize } from "../editor/stage/zoom";
import type { EditorStoreView } from "../editor/store/editorStore";
import { confirmAction } from "../shared/confirmAction";
import { DEFAULT_GUTTER_MM, loadBuiltinTemplates, type GutterMm } from "./templates/templates";
import type { PanelTemplate } from "./templates/templateTypes";
import { packTemplateAsTemplate } from "./templateLayout";
import { customTemplateFromPage } from "./custom/customTemplates";
import type { CustomTemplatesStore } from "./custom/useCustomTemplates";
import { PANEL_EDIT_STATUS } from "./commands/panelEditing";
import type { PanelEditController } from "./editing/usePanelEdit";

export const CUSTOM_TEMPLATE_SAVED = "editor.status.customTemplateSaved";
export const CUSTOM_TEMPLATE_LIMIT = "editor.status.customTemplateLimit";
/** A custom template that did not reach its file must not pass for saved. */
export const TEMPLATES_SAVE_FAILED = "editor.status.templatesSaveFailed";

export interface TemplateCommands {
  /** Lays the active page out from a custom, pack or built-in template; rejects for an unknown id. */
  applyTemplate: (templateId: string, paper: PrintPreset, gutterMm: GutterMm) => Promise<void>;
  /**
   * Keeps the active page's layout as a custom template of that name. Answers false without a page
   * layout and when the template could not join the list (full, or the list unread); a template
   * that joined but failed to reach the file answers true and says so in the status.
   */
  saveCustomTemplate: (name: string) => Promise<boolean>;
  /**
   * Makes `mm` the project's gutter and respaces the active page's gutters to it, after asking when
   * the page has gutters adjusted by hand. Choosing the current gutter does nothing.
   */
  changeGutterMm: (mm: GutterMm) => Promise<void>;
  /** Empties the page, after asking, back to its paper's one-panel layout. */
  clearAll: () => Promise<void>;
}

export interface TemplateCommandsInput {
  editor: EditorStoreView;
  registry: PackRegistry;
  customTemplates: Pick<CustomTemplatesStore, "add" | "find">;
  refs: EditorRefs;
  setSelectedPanelId: (id: string | null) => void;
  /** The panel edit controller, which closes the panel menu and respaces the gutters. */
  panelEdit: Pick<PanelEditController, "closeMenu" | "hasHandTunedGutters" | "respaceGutters">;
}

/** The custom template of that id, else the pack template of that key, else the built-in of that id. */
export async function resolveTemplate(
  registry: PackRegistry,
  customTemplates: Pick<CustomTemplatesStore, "find">,
  templateId: string,
): Promise<PanelTemplate | undefined> {
  const custom = customTemplates.find(templateId);
  if (custom) return custom;
  const pack = registry.templates.find((template) => template.key === templateId);
  return pack ? packTemplateAsTemplate(pack) : (await loadBuiltinTemplates()).builtinTemplateById(templateId);
}

export function useTemplateCommands({
  editor: view,
  registry,
  customTemplates: { add: addCustomTemplate, find: findCustomTemplate },
  refs,
  setSelectedPanelId,
  panelEdit: { closeMenu, hasHandTunedGutters, respaceGutters },
}: TemplateCommandsInput): TemplateCommands {
  const { t } = useTranslation();
  // The commands act on the editor that stays the same object, which holds the page as it is now.
  const editor = view.store;

  const applyTemplate = useCallback(
    async (templateId: string, paper: PrintPreset, gutterMm: GutterMm) => {
      const { page, pageAssets } = editor.getState();
      if (page.layers.length > 0 || pageAssets.background !== null) {
        if (!(await confirmAction(t("editor.template.applyConfirm")))) return;
      }
      const template = await resolveTemplate(registry, { find: findCustomTemplate }, templateId);
      await editor.applyTemplate(templateId, viewportSize(refs.viewportRef.current), paper, template);
      // Only the choice is kept: the panels keep the gaps of the template's own data.
      if (template?.printPreset) editor.setLayoutDefaults(paper, gutterMm);
    },
    [editor, t, registry, findCustomTemplate, refs],
  );

  const changeGutterMm = useCallback(
    async (mm: GutterMm) => {
      closeMenu();
      if (mm === (editor.getState().project.editor.standardGutterMm ?? DEFAULT_GUTTER_MM)) return;
      if (hasHandTunedGutters && !(await confirmAction(t("editor.template.gutterRespaceConfirm")))) return;
      // The page may have changed while the question was open: the store and the respacing read it now.
      editor.setStandardGutter(mm);
      if (!respaceGutters(mm)) editor.setPageStatus(PANEL_EDIT_STATUS.gutterChanged);
    },
    [closeMenu, editor, hasHandTunedGutters, t, respaceGutters],
  );

  const clearAll = useCallback(async () => {
    if (!(await confirmAction(t("editor.canvas.clearAllConfirm")))) return;
    setSelectedPanelId(null);
    editor.clearPage();
  }, [t, setSelectedPanelId, editor]);

  const saveCustomTemplate = useCallback(
    async (name: string): Promise<boolean> => {
      const { page } = editor.getState();
      if (!page.template) return false;
      const outcome = addCustomTemplate(customTemplateFromPage(name, { canvas: page.canvas, template: page.template }));
      if (outcome.kind === "full") {
        editor.setStatus(CUSTOM_TEMPLATE_LIMIT);
        return false;
      }
      if (outcome.kind === "unavailable") {
        editor.setStatus(TEMPLATES_SAVE_FAILED);
        return false;
      }
      // Only a template that reached the file is reported as saved.
      editor.setStatus((await outcome.written) ? CUSTOM_TEMPLATE_SAVED : TEMPLATES_SAVE_FAILED);
      return true;
    },
    [editor, addCustomTemplate],
  );

  return useMemo(
    () => ({ applyTemplate, changeGutterMm, clearAll, saveCustomTemplate }),
    [applyTemplate, changeGutterMm, clearAll, saveCustomTemplate],
  );
}
