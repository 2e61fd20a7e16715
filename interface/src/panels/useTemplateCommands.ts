// The template commands of the editor context: choosing a layout for the page, with the questions
// the user must answer first, and clearing the page back to its paper's one-panel layout.

import { useCallback, useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import type { PrintPreset } from "../document/paper";
import type { PackRegistry } from "../packs/registry";
import type { EditorRefs } from "../editor/context/EditorContext";
import { viewportSize } from "../editor/stage/zoom";
import type { EditorStoreView } from "../editor/store/editorStore";
import { confirmAction } from "../shared/confirmAction";
import { builtinTemplateById, type GutterMm } from "../lib/tavrinok/templates";
import type { PanelTemplate } from "../lib/tavrinok/templateTypes";
import { packTemplateAsTemplate } from "./applyTemplate";

export interface TemplateCommands {
  /** Lays the active page out from a pack or built-in template; rejects for an unknown id. */
  applyTemplate: (templateId: string, paper: PrintPreset, gutterMm: GutterMm) => Promise<void>;
  /** Empties the page, after asking, back to its paper's one-panel layout. */
  clearAll: () => Promise<void>;
}

export interface TemplateCommandsInput {
  editor: EditorStoreView;
  registry: PackRegistry;
  refs: EditorRefs;
  setSelectedPanelId: (id: string | null) => void;
}

/** A pack template by its key, else the built-in of that id. */
export function resolveTemplate(registry: PackRegistry, templateId: string): PanelTemplate | undefined {
  const pack = registry.templates.find((template) => template.key === templateId);
  return pack ? packTemplateAsTemplate(pack) : builtinTemplateById(templateId);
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
    const { registry, refs } = latest.current;
    const template = resolveTemplate(registry, templateId);
    await editor.applyTemplate(templateId, viewportSize(refs.viewportRef.current), paper, template);
    // Only the choice is kept: the panels keep the gaps of the template's own data.
    if (template?.printPreset) editor.setLayoutDefaults(paper, gutterMm);
  }, []);

  const clearAll = useCallback(async () => {
    if (!(await confirmAction(latest.current.t("editor.canvas.clearAllConfirm")))) return;
    latest.current.setSelectedPanelId(null);
    latest.current.editor.clearPage();
  }, []);

  return useMemo(() => ({ applyTemplate, clearAll }), [applyTemplate, clearAll]);
}
