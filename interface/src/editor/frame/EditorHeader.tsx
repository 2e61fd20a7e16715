import {
  BookOpen,
  Download,
  FilePlus,
  FolderOpen,
  GraduationCap,
  Package,
  Redo2,
  Save,
  Undo2,
  type LucideIcon,
} from "lucide-react";
import { memo, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Button } from "../../shared/Button";
import { Popover, PopoverContent, PopoverTrigger } from "../../shared/popover";
import { useCommandState } from "../commands/useCommandState";

export type ExportFormat = "png" | "jpeg";

/** What the header shows besides its commands. */
export interface EditorHeaderProps {
  currentPath: string | null;
  fileName: string;
  pageCount: number;
  exportFormat: ExportFormat;
}

function Label({ children }: { children: ReactNode }) {
  // Hidden visually on narrow windows; kept for assistive technology.
  return <span className="tvk-button-label">{children}</span>;
}

// Each control runs its command by name and shows that command's text and whether it is offered;
// a command the editor was assembled without leaves its control out.

function CommandButton({ command, icon: Icon, iconClass }: { command: string; icon: LucideIcon; iconClass: string }) {
  const state = useCommandState(command);
  if (!state) return null;
  return (
    <Button variant="outline" onClick={() => state.run()} disabled={!state.enabled}>
      <Icon className={`tvk-icon ${iconClass}`} aria-hidden="true" />
      <Label>{state.label}</Label>
    </Button>
  );
}

function HistoryButton({ command, icon: Icon, iconClass }: { command: string; icon: LucideIcon; iconClass: string }) {
  const state = useCommandState(command);
  if (!state) return null;
  return (
    <button
      type="button"
      className="tvk-header-icon-btn"
      aria-label={state.label}
      title={state.label}
      disabled={!state.enabled}
      onClick={() => state.run()}
    >
      <Icon className={`tvk-icon ${iconClass}`} aria-hidden="true" />
    </button>
  );
}

function ExportFormatChoice({ exportFormat }: { exportFormat: ExportFormat }) {
  const state = useCommandState("setExportFormat");
  if (!state) return null;
  return (
    <select
      className="tvk-select"
      aria-label={state.label}
      value={exportFormat}
      disabled={!state.enabled}
      onChange={(event) => state.run(event.target.value as ExportFormat)}
    >
      <option value="png">PNG</option>
      <option value="jpeg">JPEG</option>
    </select>
  );
}

function ExportMenuItem({ command, onChosen }: { command: string; onChosen: () => void }) {
  const state = useCommandState(command);
  if (!state) return null;
  return (
    <button
      type="button"
      disabled={!state.enabled}
      onClick={() => {
        onChosen();
        state.run();
      }}
    >
      {state.label}
    </button>
  );
}

function ExportMenu({ pageCount }: { pageCount: number }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const close = () => setOpen(false);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button>
          <Download className="tvk-icon tvk-icon-export" aria-hidden="true" />
          <Label>{t("editor.header.exportMenu")}</Label>
        </Button>
      </PopoverTrigger>
      <PopoverContent className="tvk-header-menu" align="end">
        <ExportMenuItem command="exportImage" onChosen={close} />
        {pageCount > 1 ? <ExportMenuItem command="exportAllPages" onChosen={close} /> : null}
      </PopoverContent>
    </Popover>
  );
}

export const EditorHeader = memo(function EditorHeader({
  currentPath,
  fileName,
  pageCount,
  exportFormat,
}: EditorHeaderProps) {
  const { t } = useTranslation();
  return (
    <header className="tvk-header">
      <div className="tvk-brand" data-tutorial-target="welcome">
        <span className="tvk-brand-mark" aria-hidden="true" />
        <strong className="tvk-brand-text">{t("app.productTitle")}</strong>
      </div>

      <div className="tvk-header-file-actions">
        <CommandButton command="startNewProject" icon={FilePlus} iconClass="tvk-icon-new" />
        <CommandButton command="open" icon={FolderOpen} iconClass="tvk-icon-open" />
        <CommandButton command="save" icon={Save} iconClass="tvk-icon-save" />
      </div>

      <div className="tvk-header-history">
        {/* The chosen tool's own history where its feature gives it one, the page history otherwise. */}
        <HistoryButton command="undoInTool" icon={Undo2} iconClass="tvk-icon-undo" />
        <HistoryButton command="redoInTool" icon={Redo2} iconClass="tvk-icon-redo" />
      </div>

      <CommandButton command="openSpreadPreview" icon={BookOpen} iconClass="tvk-icon-preview" />

      <div
        className="tvk-current-file"
        aria-label={t("editor.header.currentFileValue", { fileName })}
        title={currentPath ?? fileName}
      >
        <span className="tvk-current-file-caption">{t("editor.header.currentFile")}</span>
        <strong className="tvk-current-file-name">{fileName}</strong>
      </div>

      <div className="tvk-header-actions" data-tutorial-target="save-export">
        <CommandButton command="restartTutorial" icon={GraduationCap} iconClass="tvk-icon-tutorial" />
        <CommandButton command="openPackManager" icon={Package} iconClass="tvk-icon-packs" />
        <ExportFormatChoice exportFormat={exportFormat} />
        <ExportMenu pageCount={pageCount} />
      </div>
    </header>
  );
});
