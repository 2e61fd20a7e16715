// The template commands of the editor context: choosing a layout for the page, with the questions
// the user must answer first, and clearing the page back to its paper's one-panel layout.

import { useCallback, useMemo, useRef } from "react";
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

export function useTemplateCommands(input: TemplateCommandsInput): TemplateCommands {
  const { t } = useTranslation();
  // The commands keep their identity; they read the latest editor when they run.
  const latest = useRef({ ...input, t });
  latest.current = { ...input, t };

  const applyTemplate = useCallback(async (templateId: string, paper: PrintPreset, gutterMm: GutterMm) => {
    const { editor, t: translate } = latest.current;
    const { page, pageAssets } = editor.getState();
    if (page.layers.length > 0 || pageAssets.background !== null) {
      if (!(await confirmAction(translate("editor.template.applyConfirm")))) return;
    }
    const { registry, customTemplates, refs } = latest.current;
    const template = await resolveTemplate(registry, customTemplates, templateId);
    await editor.applyTemplate(templateId, viewportSize(refs.viewportRef.current), paper, template);
    // Only the choice is kept: the panels keep the gaps of the template's own data.
    if (template?.printPreset) editor.setLayoutDefaults(paper, gutterMm);
  }, []);

  const changeGutterMm = useCallback(async (mm: GutterMm) => {
    const { editor, panelEdit, t: translate } = latest.current;
    panelEdit.closeMenu();
    if (mm === (editor.getState().project.editor.standardGutterMm ?? DEFAULT_GUTTER_MM)) return;
    if (panelEdit.hasHandTunedGutters && !(await confirmAction(translate("editor.template.gutterRespaceConfirm"))))
      return;
    // The page may have changed while the question was open.
    const current = latest.current;
    current.editor.setStandardGutter(mm);
    if (!current.panelEdit.respaceGutters(mm)) current.editor.setPageStatus(PANEL_EDIT_STATUS.gutterChanged);
  }, []);

  const clearAll = useCallback(async () => {
    if (!(await confirmAction(latest.current.t("editor.canvas.clearAllConfirm")))) return;
    latest.current.setSelectedPanelId(null);
    latest.current.editor.clearPage();
  }, []);

  const saveCustomTemplate = useCallback(async (name: string): Promise<boolean> => {
    const { editor, customTemplates } = latest.current;
    const { page } = editor.getState();
    if (!page.template) return false;
    const outcome = customTemplates.add(customTemplateFromPage(name, { canvas: page.canvas, template: page.template }));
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
  }, []);

  return useMemo(
    () => ({ applyTemplate, changeGutterMm, clearAll, saveCustomTemplate }),
    [applyTemplate, changeGutterMm, clearAll, saveCustomTemplate],
  );
}
