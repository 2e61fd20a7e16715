import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useCommandState } from "../commands/useCommandState";
import { zoomPercent } from "./zoom";

export interface ViewPillProps {
  pageIndex: number;
  pageCount: number;
  zoom: number;
}

const PREVIOUS: readonly unknown[] = [-1];
const NEXT: readonly unknown[] = [1];

/**
 * A pill button that runs its command and is named by it: by its aria-label where the button shows
 * a sign, by its text otherwise.
 */
function PillButton({
  command,
  args,
  className,
  sign,
}: {
  command: string;
  args?: readonly unknown[];
  className: string;
  sign?: ReactNode;
}) {
  const state = useCommandState(command, args);
  if (!state) return null;
  return (
    <button
      type="button"
      className={className}
      aria-label={sign === undefined ? undefined : state.label}
      disabled={!state.enabled}
      onClick={() => state.run()}
    >
      {sign ?? state.label}
    </button>
  );
}

/** Page stepping and zoom, floating over the stage's bottom right corner. */
export function ViewPill({ pageIndex, pageCount, zoom }: ViewPillProps) {
  const { t } = useTranslation();
  return (
    <div className="tvk-view-pill">
      {pageCount > 1 ? (
        <>
          <div className="tvk-view-pill-group">
            <span className="tvk-view-pill-label">{t("editor.view.page")}</span>
            <PillButton command="stepPage" args={PREVIOUS} className="tvk-view-pill-prev" sign="‹" />
            <span className="tvk-view-pill-counter" aria-label={t("editor.view.pageCounter")}>
              {pageIndex + 1}/{pageCount}
            </span>
            <PillButton command="stepPage" args={NEXT} className="tvk-view-pill-next" sign="›" />
          </div>
          <span className="tvk-view-pill-divider" aria-hidden="true" />
        </>
      ) : null}
      <div className="tvk-view-pill-group">
        <span className="tvk-view-pill-label">{t("editor.view.zoom")}</span>
        <PillButton command="zoomOut" className="tvk-view-pill-zoom" sign={"\u2212"} />
        <span className="tvk-view-pill-value" aria-label={t("editor.canvas.zoomLevel")}>
          {zoomPercent(zoom)}
        </span>
        <PillButton command="zoomIn" className="tvk-view-pill-zoom" sign={"\uFF0B"} />
        <PillButton command="zoomToFit" className="tvk-view-pill-fit" />
      </div>
    </div>
  );
}
