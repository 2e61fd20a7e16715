import type { PrintPreset } from "../../document/paper";
import { defineCommand } from "../../editor/commands/command";
import type { GutterMm } from "../templates/templates";

/** The project's paper and gutter for new pages and later template choices; no undo step. */
export const setLayoutDefaults = defineCommand({
  name: "setLayoutDefaults",
  labelKey: null,
  history: "none",
  run(store, paper: PrintPreset, gutterMm: GutterMm): void {
    store.setProject((project) => {
      const editor = project.editor;
      if (editor.standardPaper === paper && editor.standardGutterMm === gutterMm) return project;
      return { ...project, editor: { ...editor, standardPaper: paper, standardGutterMm: gutterMm } };
    });
  },
});

/** The project's gutter alone, as the panel menu's gutter choice sets it before respacing; no undo step. */
export const setStandardGutter = defineCommand({
  name: "setStandardGutter",
  labelKey: null,
  history: "none",
  run(store, gutterMm: GutterMm): void {
    store.setProject((project) => {
      const editor = project.editor;
      if (editor.standardGutterMm === gutterMm) return project;
      return { ...project, editor: { ...editor, standardGutterMm: gutterMm } };
    });
  },
});
