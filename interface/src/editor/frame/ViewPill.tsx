import { useTranslation } from "react-i18next";
import { zoomPercent } from "./zoom";

export interface ViewPillProps {
  pageIndex: number;
  pageCount: number;
  onPreviousPage: () => void;
  onNextPage: () => void;
  zoom: number;
  onZoomIn: () => void;
  onZoomOut: () => void;
  onFit: () => void;
}

/** Page stepping and zoom, floating over the stage's bottom right corner. */
export function ViewPill({
  pageIndex,
  pageCount,
  onPreviousPage,
  onNextPage,
  zoom,
  onZoomIn,
  onZoomOut,
  onFit,
}: ViewPillProps) {
  const { t } = useTranslation();
  return (
    <div className="tvk-view-pill">
      {pageCount > 1 ? (
        <>
          <div className="tvk-view-pill-group">
            <span className="tvk-view-pill-label">{t("editor.view.page")}</span>
            <button
              type="button"
              className="tvk-view-pill-prev"
              aria-label={t("editor.view.previousPage")}
              disabled={pageIndex <= 0}
              onClick={onPreviousPage}
            >
              ‹
            </button>
            <span className="tvk-view-pill-counter" aria-label={t("editor.view.pageCounter")}>
              {pageIndex + 1}/{pageCount}
            </span>
            <button
              type="button"
              className="tvk-view-pill-next"
              aria-label={t("editor.view.nextPage")}
              disabled={pageIndex >= pageCount - 1}
              onClick={onNextPage}
            >
              ›
            </button>
          </div>
          <span className="tvk-view-pill-divider" aria-hidden="true" />
        </>
      ) : null}
      <div className="tvk-view-pill-group">
        <span className="tvk-view-pill-label">{t("editor.view.zoom")}</span>
        <button
          type="button"
          className="tvk-view-pill-zoom"
          aria-label={t("editor.canvas.zoomOut")}
          onClick={onZoomOut}
        >
          {"\u2212"}
        </button>
        <span className="tvk-view-pill-value" aria-label={t("editor.canvas.zoomLevel")}>
          {zoomPercent(zoom)}
        </span>
        <button type="button" className="tvk-view-pill-zoom" aria-label={t("editor.canvas.zoomIn")} onClick={onZoomIn}>
          {"\uFF0B"}
        </button>
        <button type="button" className="tvk-view-pill-fit" onClick={onFit}>
          {t("editor.view.fit")}
        </button>
      </div>
    </div>
  );
}
