import { BookOpen, Download, FilePlus, FolderOpen, GraduationCap, Package, Redo2, Save, Undo2 } from "lucide-react";
import { memo, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Button } from "../../shared/Button";
import { Popover, PopoverContent, PopoverTrigger } from "../../shared/popover";

export type ExportFormat = "png" | "jpeg";

export interface HistoryControls {
  canUndo: boolean;
  canRedo: boolean;
  undo: () => void;
  redo: () => void;
}

/**
 * What the header's buttons do. An action that the editor cannot perform yet is left out, and its
 * button is disabled.
 */
export interface HeaderActions {
  newProject?: () => void;
  openProject?: () => void;
  saveProject?: () => void;
  restartTutorial?: () => void;
  exportImage?: () => void;
  exportAllPages?: () => void;
}

export interface EditorHeaderProps {
  currentPath: string | null;
  fileName: string;
  pageCount: number;
  history: HistoryControls | null;
  exportFormat: ExportFormat;
  onExportFormatChange: (format: ExportFormat) => void;
  onOpenPreview: () => void;
  onOpenPacks: () => void;
  actions: HeaderActions;
}

function Label({ children }: { children: ReactNode }) {
  // Hidden visually on narrow windows; kept for assistive technology.
  return <span className="tvk-button-label">{children}</span>;
}

export const EditorHeader = memo(function EditorHeader({
  currentPath,
  fileName,
  pageCount,
  history,
  exportFormat,
  onExportFormatChange,
  onOpenPreview,
  onOpenPacks,
  actions,
}: EditorHeaderProps) {
  const { t } = useTranslation();
  const [exportMenuOpen, setExportMenuOpen] = useState(false);
  const choose = (action: (() => void) | undefined) => () => {
    setExportMenuOpen(false);
    action?.();
  };
  const undoLabel = t("editor.header.undo");
  const redoLabel = t("editor.header.redo");

  return (
    <header className="tvk-header">
      <div className="tvk-brand" data-tutorial-target="welcome">
        <span className="tvk-brand-mark" aria-hidden="true" />
        <strong className="tvk-brand-text">{t("app.productTitle")}</strong>
      </div>

      <div className="tvk-header-file-actions">
        <Button variant="outline" onClick={actions.newProject} disabled={!actions.newProject}>
          <FilePlus className="tvk-icon tvk-icon-new" aria-hidden="true" />
          <Label>{t("editor.header.newProject")}</Label>
        </Button>
        <Button variant="outline" onClick={actions.openProject} disabled={!actions.openProject}>
          <FolderOpen className="tvk-icon tvk-icon-open" aria-hidden="true" />
          <Label>{t("editor.header.open")}</Label>
        </Button>
        <Button variant="outline" onClick={actions.saveProject} disabled={!actions.saveProject}>
          <Save className="tvk-icon tvk-icon-save" aria-hidden="true" />
          <Label>{t("editor.header.save")}</Label>
        </Button>
      </div>

      <div className="tvk-header-history">
        <button
          type="button"
          className="tvk-header-icon-btn"
          aria-label={undoLabel}
          title={undoLabel}
          disabled={!history?.canUndo}
          onClick={history?.undo}
        >
          <Undo2 className="tvk-icon tvk-icon-undo" aria-hidden="true" />
        </button>
        <button
          type="button"
          className="tvk-header-icon-btn"
          aria-label={redoLabel}
          title={redoLabel}
          disabled={!history?.canRedo}
          onClick={history?.redo}
        >
          <Redo2 className="tvk-icon tvk-icon-redo" aria-hidden="true" />
        </button>
      </div>

      <Button variant="outline" onClick={onOpenPreview}>
        <BookOpen className="tvk-icon tvk-icon-preview" aria-hidden="true" />
        <Label>{t("editor.header.preview")}</Label>
      </Button>

      <div
        className="tvk-current-file"
        aria-label={t("editor.header.currentFileValue", { fileName })}
        title={currentPath ?? fileName}
      >
        <span className="tvk-current-file-caption">{t("editor.header.currentFile")}</span>
        <strong className="tvk-current-file-name">{fileName}</strong>
      </div>

      <div className="tvk-header-actions" data-tutorial-target="save-export">
        <Button variant="outline" onClick={actions.restartTutorial} disabled={!actions.restartTutorial}>
          <GraduationCap className="tvk-icon tvk-icon-tutorial" aria-hidden="true" />
          <Label>{t("editor.header.tutorial")}</Label>
        </Button>
        <Button variant="outline" onClick={onOpenPacks}>
          <Package className="tvk-icon tvk-icon-packs" aria-hidden="true" />
          <Label>{t("navigation.packs")}</Label>
        </Button>
        <select
          className="tvk-select"
          aria-label={t("editor.header.format")}
          value={exportFormat}
          onChange={(event) => onExportFormatChange(event.target.value as ExportFormat)}
        >
          <option value="png">PNG</option>
          <option value="jpeg">JPEG</option>
        </select>
        <Popover open={exportMenuOpen} onOpenChange={setExportMenuOpen}>
          <PopoverTrigger asChild>
            <Button>
              <Download className="tvk-icon tvk-icon-export" aria-hidden="true" />
              <Label>{t("editor.header.exportMenu")}</Label>
            </Button>
          </PopoverTrigger>
          <PopoverContent className="tvk-header-menu" align="end">
            <button type="button" disabled={!actions.exportImage} onClick={choose(actions.exportImage)}>
              {t("editor.header.export")}
            </button>
            {pageCount > 1 ? (
              <button type="button" disabled={!actions.exportAllPages} onClick={choose(actions.exportAllPages)}>
                {t("editor.header.exportAll")}
              </button>
            ) : null}
          </PopoverContent>
        </Popover>
      </div>
    </header>
  );
});
