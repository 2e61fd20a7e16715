import type { ProjectDocument } from "../../../document/schema";
import { defineCommand } from "../command";

export type ExportFormat = ProjectDocument["editor"]["exportFormat"];

/** The image format of both exports, kept in the document. */
export const setExportFormat = defineCommand({
  name: "setExportFormat",
  labelKey: "editor.header.format",
  history: "none",
  run(store, format: ExportFormat): void {
    store.setProject((project) =>
      project.editor.exportFormat === format
        ? project
        : { ...project, editor: { ...project.editor, exportFormat: format } },
    );
  },
});
