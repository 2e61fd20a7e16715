// The spread preview: a full-window reader of the project's pages, as spreads turned one at a
// time ("paged") or as a column of single pages ("scroll"), in the project's reading direction
// and with its covers. It only reads the document; the layout choice is an application setting.

import { ChevronLeft, ChevronRight, UnfoldHorizontal, UnfoldVertical, X } from "lucide-react";
import {
  useCallback,
  useEffect,
  useEffectEvent,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
} from "react";
import { useTranslation } from "react-i18next";
import type { Size } from "../document/paper";
import type { Page } from "../document/schema";
import type { AssetCategories } from "../document/bubbleOpacity";
import "../styles/spread.css";
import type { ProjectAssets } from "../document/projectAssets";
import {
  TURN_LOCKOUT_MS,
  readerUnits,
  unitIndexOf,
  unitPageSize,
  type ReaderLayout,
  type ReaderUnit,
  type ReadingDirection,
  type Turn,
} from "./readerRules";
import { useReaderKeys } from "./readerKeys";
import { useReaderDrag } from "./useReaderDrag";
import { useSpreadPreviews, type RenderPreview } from "./useSpreadPreviews";
import { useWheelTurn } from "./useWheelTurn";

export interface SpreadPreviewProps {
  pages: readonly Page[];
  readingDirection: ReadingDirection;
  hasCover: boolean;
  hasBackCover: boolean;
  assets: ProjectAssets;
  installedPackIds: ReadonlySet<string>;
  assetCategories: AssetCategories;
  initialPageId: string;
  layout: ReaderLayout;
  onLayoutChange: (layout: ReaderLayout) => void;
  onClose: () => void;
  /** Renders one page's picture; the raster page renderer unless a test gives another. */
  renderPreview?: RenderPreview;
}

const PAGED_PADDING = { x: 24, y: 18 };
const SCROLL_SLOT_PADDING = { x: 48, y: 36 };
const SLIDE_MS = 300;
const SCROLL_SLOTS_DRAWN = 2;

const prefersReducedMotion = () =>
  typeof window.matchMedia === "function" && window.matchMedia("(prefers-reduced-motion: reduce)").matches;

interface SpreadPagesProps {
  unit: ReaderUnit<Page>;
  box: Size;
  numbers: ReadonlyMap<string, number>;
  previews: ReadonlyMap<string, string>;
}

/** One unit's pages side by side without a gap, each with its longer side at the unit's page size. */
export function SpreadPages({ unit, box, numbers, previews }: SpreadPagesProps) {
  const { t } = useTranslation();
  const size = unitPageSize(
    unit.map((page) => page.canvas),
    box,
  );
  return (
    <div className="tvk-book is-plain">
      {unit.map((page) => {
        const longer = Math.max(page.canvas.width, page.canvas.height);
        const label = t("editor.pages.pageNumber", { index: numbers.get(page.id) ?? 0 });
        const src = previews.get(page.id);
        return (
          <figure
            key={page.id}
            className="tvk-plain-page"
            title={label}
            data-page-id={page.id}
            style={{
              width: `${(page.canvas.width * size) / longer}px`,
              height: `${(page.canvas.height * size) / longer}px`,
            }}
          >
            {src ? <img className="tvk-spread-image" src={src} alt={label} draggable={false} /> : null}
          </figure>
        );
      })}
    </div>
  );
}

interface SeekBarProps {
  index: number;
  total: number;
  direction: ReadingDirection;
  onSeek: (index: number) => void;
}

export function SeekBar({ index, total, direction, onSeek }: SeekBarProps) {
  const { t } = useTranslation();
  const counter = t("editor.spread.counter", { current: index + 1, total });
  const filled = total <= 1 ? 1 : index / (total - 1);
  return (
    <div className="tvk-spread-seek">
      <span className="tvk-spread-counter">{counter}</span>
      <input
        type="range"
        className={`tvk-spread-seekbar${direction === "rtl" ? " is-rtl" : ""}`}
        min={1}
        max={Math.max(1, total)}
        step={1}
        value={index + 1}
        disabled={total <= 1}
        aria-label={t("editor.spread.seek")}
        aria-valuetext={counter}
        style={{ "--tvk-seek-fill": `${filled * 100}%` } as CSSProperties}
        onChange={(event) => onSeek(Number(event.target.value) - 1)}
      />
    </div>
  );
}

export function LayoutToggle({
  layout,
  onLayoutChange,
}: {
  layout: ReaderLayout;
  onLayoutChange: (layout: ReaderLayout) => void;
}) {
  const { t } = useTranslation();
  const label = layout === "paged" ? t("editor.spread.switchToScroll") : t("editor.spread.switchToPaged");
  const Icon = layout === "paged" ? UnfoldVertical : UnfoldHorizontal;
  return (
    <button
      type="button"
      className="tvk-spread-layout-btn"
      title={label}
      aria-label={label}
      onClick={() => onLayoutChange(layout === "paged" ? "scroll" : "paged")}
    >
      <Icon size={18} aria-hidden="true" />
    </button>
  );
}

interface Outgoing {
  index: number;
  /** +1 when the new unit comes in from the right. */
  direction: number;
  from: number;
}

interface PagedSpreadProps {
  units: readonly ReaderUnit<Page>[];
  index: number;
  offset: number;
  dragging: boolean;
  direction: ReadingDirection;
  box: Size;
  numbers: ReadonlyMap<string, number>;
  previews: ReadonlyMap<string, string>;
}

/** The current spread in a slide, with the neighbour peeking in during a drag and a slide on each turn. */
function PagedSpread({ units, index, offset, dragging, direction, box, numbers, previews }: PagedSpreadProps) {
  const [outgoing, setOutgoing] = useState<Outgoing | null>(null);
  const lastIndex = useRef(index);
  const lastOffset = useRef(0);
  // The peek's side: the unit being revealed by the drag, if there is one.
  const peekIndex = offset === 0 ? null : offset > 0 === (direction === "rtl") ? index + 1 : index - 1;
  const peekExists = peekIndex !== null && peekIndex >= 0 && peekIndex < units.length;
  const shown = dragging && !peekExists ? offset * 0.3 : offset;
  if (dragging) lastOffset.current = shown;

  useLayoutEffect(() => {
    const previous = lastIndex.current;
    lastIndex.current = index;
    if (previous === index || prefersReducedMotion() || previous >= units.length) return;
    const sign = Math.sign(index - previous) * (direction === "rtl" ? -1 : 1);
    setOutgoing({ index: previous, direction: sign, from: lastOffset.current });
    lastOffset.current = 0;
    const timer = window.setTimeout(() => setOutgoing(null), SLIDE_MS);
    return () => window.clearTimeout(timer);
  }, [index, direction, units.length]);

  const slide = (unitIndex: number, className: string, style: CSSProperties) => {
    const unit = units[unitIndex];
    if (!unit) return null;
    return (
      <div key={`${className}-${unitIndex}`} className={`tvk-spread-slide ${className}`} style={style}>
        <SpreadPages unit={unit} box={box} numbers={numbers} previews={previews} />
      </div>
    );
  };

  const turning = outgoing !== null;
  const containerClass = ["tvk-spread-paged", turning && "is-turning", dragging && "is-dragging"]
    .filter(Boolean)
    .join(" ");
  return (
    <div className={containerClass}>
      {turning
        ? slide(outgoing.index, "is-outgoing", {
            "--tvk-slide-from": `${outgoing.from}px`,
            "--tvk-slide-to": `${-outgoing.direction * 100}%`,
          } as CSSProperties)
        : null}
      {slide(
        index,
        "is-current",
        turning
          ? ({
              "--tvk-slide-from": `calc(${outgoing.direction * 100}% + ${outgoing.from}px)`,
              "--tvk-slide-to": "0px",
            } as CSSProperties)
          : { transform: `translateX(${shown}px)`, transition: dragging ? "none" : "transform 0.2s ease-out" },
      )}
      {!turning && dragging && peekExists
        ? slide(peekIndex, "is-peek", {
            transform: `translateX(calc(${offset > 0 ? "-100%" : "100%"} + ${shown}px))`,
            transition: "none",
          })
        : null}
    </div>
  );
}

export function SpreadPreview(props: SpreadPreviewProps) {
  const { t } = useTranslation();
  const { pages, readingDirection: direction, hasCover, hasBackCover, layout, onLayoutChange, onClose } = props;
  const units = useMemo(
    () => readerUnits(pages, layout, direction, { hasCover, hasBackCover }),
    [pages, layout, direction, hasCover, hasBackCover],
  );
  const numbers = useMemo(() => new Map(pages.map((page, i) => [page.id, i + 1])), [pages]);

  const [focusPageId, setFocusPageId] = useState(props.initialPageId);
  const focusPage = pages.find((page) => page.id === focusPageId);
  const index = focusPage ? unitIndexOf(units, focusPage) : 0;

  const previews = useSpreadPreviews(
    { pages, assets: props.assets, installedPackIds: props.installedPackIds, assetCategories: props.assetCategories },
    focusPage ? focusPageId : (pages[0]?.id ?? ""),
    props.renderPreview,
  );

  const bodyRef = useRef<HTMLDivElement>(null);
  const [inner, setInner] = useState<Size>({ width: 0, height: 0 });
  const measure = useCallback(() => {
    const body = bodyRef.current;
    if (!body) return;
    const style = getComputedStyle(body);
    const width = body.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
    const height = body.clientHeight - (parseFloat(style.paddingTop) || 0) - (parseFloat(style.paddingBottom) || 0);
    setInner((current) => (current.width === width && current.height === height ? current : { width, height }));
  }, []);
  useLayoutEffect(measure);
  useEffect(() => {
    window.addEventListener("resize", measure);
    const timer = window.setInterval(measure, 250);
    return () => {
      window.removeEventListener("resize", measure);
      window.clearInterval(timer);
    };
  }, [measure]);

  // The document behind does not scroll while the reader is up.
  useEffect(() => {
    const previous = document.body.style.overflow;
    document.body.style.overflow = "hidden";
    return () => {
      document.body.style.overflow = previous;
    };
  }, []);

  const select = useCallback(
    (unitIndex: number) => {
      const unit = units[unitIndex];
      if (unit?.[0]) setFocusPageId(unit[0].id);
    },
    [units],
  );

  const scrollToSlot = useCallback((unitIndex: number, smooth: boolean) => {
    const body = bodyRef.current;
    if (!body) return;
    const top = unitIndex * body.clientHeight;
    if (typeof body.scrollTo === "function")
      body.scrollTo({ top, behavior: smooth && !prefersReducedMotion() ? "smooth" : "auto" });
    else body.scrollTop = top;
  }, []);

  const lockedUntil = useRef(0);
  useEffect(() => {
    lockedUntil.current = 0;
  }, [layout, direction, hasCover, hasBackCover]);

  const turn = useCallback(
    (by: Turn) => {
      const target = index + by;
      if (by === 0 || target < 0 || target >= units.length) return;
      if (layout === "paged") {
        const now = performance.now();
        if (now < lockedUntil.current) return;
        lockedUntil.current = now + TURN_LOCKOUT_MS;
      } else scrollToSlot(target, true);
      select(target);
    },
    [index, units.length, layout, scrollToSlot, select],
  );

  const settle = useCallback(() => {
    const body = bodyRef.current;
    if (!body || body.clientHeight === 0) return;
    const nearest = Math.max(0, Math.min(units.length - 1, Math.round(body.scrollTop / body.clientHeight)));
    scrollToSlot(nearest, true);
    select(nearest);
  }, [units.length, scrollToSlot, select]);

  const drag = useReaderDrag({ bodyRef, layout, direction, turn, settle });
  useWheelTurn(bodyRef, layout, direction, turn);

  // The scroll column jumps to the current slot when it is entered or opened, on a seek, and when
  // the body's height changes while no pointer is held.
  const [jumpRequest, setJumpRequest] = useState(0);
  const held = drag.held;
  // The slot of the moment of the jump; a turn scrolls there itself, smoothly.
  const jumpToCurrent = useEffectEvent(() => scrollToSlot(index, false));
  useLayoutEffect(() => {
    if (layout !== "scroll" || held || inner.height === 0) return;
    jumpToCurrent();
  }, [layout, inner.height, jumpRequest, held]);

  const seek = useCallback(
    (unitIndex: number) => {
      select(unitIndex);
      setJumpRequest((n) => n + 1);
    },
    [select],
  );

  const onScroll = () => {
    const body = bodyRef.current;
    if (layout !== "scroll" || !held || !body || body.clientHeight === 0) return;
    const centre = body.scrollTop + body.clientHeight / 2;
    select(Math.max(0, Math.min(units.length - 1, Math.floor(centre / body.clientHeight))));
  };

  // The window's keys turn and close the reader while it is up (`readerKeys.ts`).
  useReaderKeys({ layout, direction, turn, close: onClose });

  const total = units.length;
  const box = inner;
  const scrollBox = {
    width: Math.max(0, inner.width - SCROLL_SLOT_PADDING.x),
    height: Math.max(0, inner.height - SCROLL_SLOT_PADDING.y),
  };
  const bodyClass = ["tvk-spread-body", layout === "scroll" && "is-scroll", drag.grabbing && "is-grabbing"]
    .filter(Boolean)
    .join(" ");

  return (
    <div className="tvk-dialog-backdrop tvk-spread-backdrop" role="presentation">
      <section
        className="tvk-spread-dialog"
        role="dialog"
        aria-modal="true"
        aria-label={t("editor.spread.title")}
        data-layout={layout}
      >
        <button
          type="button"
          className="tvk-spread-close"
          title={t("editor.spread.close")}
          aria-label={t("editor.spread.close")}
          onClick={onClose}
        >
          <X size={20} aria-hidden="true" />
        </button>
        <div
          ref={bodyRef}
          className={bodyClass}
          style={layout === "paged" ? { padding: `${PAGED_PADDING.y}px ${PAGED_PADDING.x}px` } : undefined}
          onPointerDown={drag.onPointerDown}
          onPointerMove={drag.onPointerMove}
          onPointerUp={drag.onPointerUp}
          onPointerCancel={drag.onPointerCancel}
          onScroll={onScroll}
          onDragStart={(event) => event.preventDefault()}
        >
          {layout === "paged" ? (
            <PagedSpread
              key={`${direction}-${hasCover}-${hasBackCover}`}
              units={units}
              index={index}
              offset={drag.offset}
              dragging={drag.grabbing}
              direction={direction}
              box={box}
              numbers={numbers}
              previews={previews}
            />
          ) : (
            <div className="tvk-spread-column">
              {units.map((unit, unitIndex) => (
                <div
                  key={unit.map((page) => page.id).join("+")}
                  className="tvk-spread-slot"
                  style={{
                    height: `${inner.height}px`,
                    padding: `${SCROLL_SLOT_PADDING.y / 2}px ${SCROLL_SLOT_PADDING.x / 2}px`,
                  }}
                >
                  {Math.abs(unitIndex - index) <= SCROLL_SLOTS_DRAWN ? (
                    <SpreadPages unit={unit} box={scrollBox} numbers={numbers} previews={previews} />
                  ) : null}
                </div>
              ))}
            </div>
          )}
        </div>
        <footer className="tvk-spread-foot">
          <SeekBar index={index} total={total} direction={direction} onSeek={seek} />
          <nav className="tvk-spread-nav">
            <LayoutToggle layout={layout} onLayoutChange={onLayoutChange} />
            <button type="button" className="tvk-spread-prev" disabled={index <= 0} onClick={() => turn(-1)}>
              <ChevronLeft size={16} aria-hidden="true" />
              <span>{t("editor.spread.previous")}</span>
            </button>
            <button type="button" className="tvk-spread-next" disabled={index >= total - 1} onClick={() => turn(1)}>
              <span>{t("editor.spread.next")}</span>
              <ChevronRight size={16} aria-hidden="true" />
            </button>
          </nav>
        </footer>
      </section>
    </div>
  );
}
