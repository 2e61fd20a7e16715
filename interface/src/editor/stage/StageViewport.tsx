// The viewport and the stage: the active page at its zoom, panned by Space-drag, zoomed by
// Ctrl+wheel about the pointer. It draws from explicit inputs only; EditorStage feeds it from the
// editor. Features plug in through the slots below and the `layerViews` they bring (layerViews.tsx).

import {
  useCallback,
  useEffect,
  useEffectEvent,
  useLayoutEffect,
  useRef,
  useState,
  type DragEvent,
  type MouseEvent,
  type PointerEvent,
  type ReactNode,
  type RefObject,
} from "react";
import { useTranslation } from "react-i18next";
import { ImagePlus, Lock } from "lucide-react";
import type { Size } from "../../document/paper";
import type { Layer, PageTemplate } from "../../document/schema";
import { isBubbleLayer, type AssetCategories } from "../../document/bubbleOpacity";
import "../../styles/stage.css";
import { DEFAULT_LAYER_VIEWS, type LayerViews } from "./layerViews";
import { StageLayerList, type StageLayerEntry } from "./stageLayerList";
import { Pasteboard, PrintGuides } from "./PrintOverlays";
import { usePanReady } from "./spacePan";
import { NO_PAN, wheelZoom, type PanOffset } from "./zoom";

/**
 * The stage's pointer tool (tool/stageTool.ts): presses on layers enter its states, and every move,
 * release and cancel in the viewport is offered to it before the pan drag.
 */
export interface StagePointerInput {
  pointerDown(event: PointerEvent<HTMLDivElement>, layer: Layer): void;
  /** Whether a running state took the event. */
  pointerMove(event: PointerEvent<HTMLDivElement>): boolean;
  pointerUp(event: PointerEvent<HTMLDivElement>): boolean;
  pointerCancel(event: PointerEvent<HTMLDivElement>): boolean;
  /** A wheel turn without Ctrl (Ctrl+wheel zooms the stage). */
  wheel?(event: WheelEvent): void;
}

/** What features draw on the stage (stagePieces.ts), at three places of the drawing order. */
export interface StageSlots {
  /**
   * Under the page's layers: the page's ground (its panels, or its background) and what lies on it.
   * Without it, a background on a page without template shows as a plain picture.
   */
  underLayers?: ReactNode;
  /** Over the page's layers, under the print guides (handles, the layer in crop mode). */
  overLayers?: ReactNode;
  /** Over the print guides. */
  overGuides?: ReactNode;
}

export interface StageViewportProps {
  canvas: Size;
  locked: boolean;
  backgroundColor?: string;
  template?: PageTemplate;
  /** Preview URL of the page's background image, or null. */
  backgroundUrl: string | null;
  layers: readonly Layer[];
  zoom: number;
  selectedIds: readonly string[];
  /** A layer's picture; nothing while it is not available. Keep it stable between renders. */
  resolveLayerSrc: (layer: Layer) => string | null | undefined;
  assetCategories: AssetCategories;
  stageRef?: RefObject<HTMLDivElement | null>;
  viewportRef?: RefObject<HTMLDivElement | null>;
  /** A press on the empty stage or around it: empty the layer and panel selection. */
  onDeselect: () => void;
  /** Ctrl+wheel's new zoom, already clamped. */
  onZoomChange: (zoom: number) => void;
  onLayerContextMenu?: (event: MouseEvent<HTMLDivElement>, layer: Layer) => void;
  /** The empty-page button: choose a background illustration. */
  onChooseBackground?: () => void;
  pointer?: StagePointerInput;
  /** The layer in crop mode: its plain view is left out, a crop view in `slots.overLayers` draws it. */
  croppingLayerId?: string | null;
  slots?: StageSlots;
  layerViews?: Partial<LayerViews>;
}

interface PanDrag {
  pointerId: number;
  startX: number;
  startY: number;
  startOffset: PanOffset;
}

const hasFiles = (event: DragEvent) => Array.from(event.dataTransfer?.types ?? []).includes("Files");

/** Asks the stage in this viewport to drop its pan and sit centred again ("Fit to screen"). */
export const STAGE_RECENTRE_EVENT = "tvk-stage-recentre";
export function recentreStage(viewport: HTMLElement | null | undefined): void {
  viewport?.dispatchEvent(new Event(STAGE_RECENTRE_EVENT));
}

/** The page's background as a plain picture. */
export function StageIllustration({ src }: { src: string }) {
  const { t } = useTranslation();
  return <img className="tvk-stage-illustration" src={src} alt={t("editor.canvas.backgroundAlt")} draggable={false} />;
}

export function StageViewport(props: StageViewportProps) {
  const { t } = useTranslation();
  const {
    canvas,
    locked,
    backgroundColor,
    template,
    backgroundUrl,
    layers,
    zoom,
    selectedIds,
    resolveLayerSrc,
    assetCategories,
    slots = {},
  } = props;

  const ownViewportRef = useRef<HTMLDivElement>(null);
  const ownStageRef = useRef<HTMLDivElement>(null);
  const viewportRef = props.viewportRef ?? ownViewportRef;
  const stageRef = props.stageRef ?? ownStageRef;

  const [offset, setOffsetState] = useState<PanOffset>(NO_PAN);
  const [panning, setPanning] = useState(false);
  const panDrag = useRef<PanDrag | null>(null);
  const pannedPress = useRef(false);

  // Wheel events can arrive faster than React renders; each must build on the last one's result.
  const offsetRef = useRef(offset);
  const zoomRef = useRef(zoom);
  useLayoutEffect(() => {
    zoomRef.current = zoom;
  }, [zoom]);
  const setOffset = useCallback((next: PanOffset) => {
    offsetRef.current = next;
    setOffsetState(next);
  }, []);

  const { pointer, onDeselect, onLayerContextMenu: openLayerMenu } = props;

  const endPan = useCallback(() => {
    const drag = panDrag.current;
    if (!drag) return;
    panDrag.current = null;
    setPanning(false);
    const viewport = viewportRef.current;
    if (viewport?.hasPointerCapture?.(drag.pointerId)) viewport.releasePointerCapture(drag.pointerId);
  }, [viewportRef]);
  const panReady = usePanReady(endPan);

  // A new canvas size or background starts centred again; another page of the same size does not.
  const firstLayout = useRef(true);
  useLayoutEffect(() => {
    if (firstLayout.current) {
      firstLayout.current = false;
      return;
    }
    setOffset(NO_PAN);
  }, [canvas.width, canvas.height, backgroundUrl, setOffset]);

  useEffect(() => {
    const viewport = viewportRef.current;
    if (!viewport) return;
    const recentre = () => setOffset(NO_PAN);
    viewport.addEventListener(STAGE_RECENTRE_EVENT, recentre);
    return () => viewport.removeEventListener(STAGE_RECENTRE_EVENT, recentre);
  }, [viewportRef, setOffset]);

  // A wheel turn with the props of the latest render; the listener stays the same.
  const onWheel = useEffectEvent((event: WheelEvent, viewport: HTMLElement) => {
    event.preventDefault();
    if (!event.ctrlKey) {
      pointer?.wheel?.(event);
      return;
    }
    const rect = viewport.getBoundingClientRect();
    const result = wheelZoom({
      zoom: zoomRef.current,
      offset: offsetRef.current,
      deltaY: event.deltaY,
      fromCentre: {
        x: event.clientX - (rect.left + rect.width / 2),
        y: event.clientY - (rect.top + rect.height / 2),
      },
    });
    if (!result) return;
    zoomRef.current = result.zoom;
    setOffset(result.offset);
    props.onZoomChange(result.zoom);
  });
  // React's wheel listener is passive and could not stop the web view from scrolling.
  useEffect(() => {
    const viewport = viewportRef.current;
    if (!viewport) return;
    const listener = (event: WheelEvent) => onWheel(event, viewport);
    viewport.addEventListener("wheel", listener, { passive: false });
    return () => viewport.removeEventListener("wheel", listener);
  }, [viewportRef]);

  const onViewportPointerDownCapture = (event: PointerEvent<HTMLDivElement>) => {
    if (!panReady || event.button !== 0) return;
    // Taken before anything inside sees it: while Space is held every press pans.
    event.preventDefault();
    event.stopPropagation();
    event.currentTarget.setPointerCapture?.(event.pointerId);
    panDrag.current = {
      pointerId: event.pointerId,
      startX: event.clientX,
      startY: event.clientY,
      startOffset: offsetRef.current,
    };
    pannedPress.current = true;
    setPanning(true);
  };

  // A press that panned is no click: it must not also press the button it started on.
  const swallowClickAfterPan = (event: MouseEvent<HTMLDivElement>) => {
    if (!pannedPress.current) return;
    pannedPress.current = false;
    event.preventDefault();
    event.stopPropagation();
  };

  // A pan drag holds its pointer alone: the tool never saw its press.
  const endsPan = (event: PointerEvent<HTMLDivElement>) => {
    const drag = panDrag.current;
    if (!drag || drag.pointerId !== event.pointerId) return false;
    endPan();
    return true;
  };
  const release = (event: PointerEvent<HTMLDivElement>) => {
    if (!endsPan(event)) pointer?.pointerUp(event);
  };
  const cancel = (event: PointerEvent<HTMLDivElement>) => {
    if (!endsPan(event)) pointer?.pointerCancel(event);
  };

  const onViewportPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const drag = panDrag.current;
    if (drag && drag.pointerId === event.pointerId) {
      // The release happened where we could not see it.
      if (event.buttons === 0) endPan();
      else
        setOffset({
          x: drag.startOffset.x + event.clientX - drag.startX,
          y: drag.startOffset.y + event.clientY - drag.startY,
        });
      return;
    }
    pointer?.pointerMove(event);
  };

  // The layers are memoised: their handlers change only with the tool's press and the menu.
  const pressLayer = pointer?.pointerDown;
  const onLayerPointerDown = useCallback(
    (event: PointerEvent<HTMLDivElement>, layer: Layer) => pressLayer?.(event, layer),
    [pressLayer],
  );
  const onLayerContextMenu = useCallback(
    (event: MouseEvent<HTMLDivElement>, layer: Layer) => openLayerMenu?.(event, layer),
    [openLayerMenu],
  );

  const deselect = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button === 0) onDeselect();
  };

  // Dropped files arrive once, through the window's own drop events; the web view's drop must not
  // also insert them, nor open the file in place of the editor.
  const swallowFileDrag = (event: DragEvent<HTMLDivElement>) => {
    if (hasFiles(event)) event.preventDefault();
  };

  const views = useLayerViews(props.layerViews);
  const selected = new Set(selectedIds);
  const layerEntries: StageLayerEntry[] = [];
  for (const layer of layers) {
    if (layer.hidden || layer.id === props.croppingLayerId) continue;
    layerEntries.push({
      layer,
      selected: selected.has(layer.id),
      src: layer.type === "text" ? undefined : (resolveLayerSrc(layer) ?? null),
      isBubble: isBubbleLayer(layer, assetCategories),
    });
  }
  const paper = template?.printPreset;

  const viewportClass = ["tvk-viewport", panReady && "is-pan-ready", panning && "is-panning"].filter(Boolean).join(" ");
  const stageClass = ["tvk-stage", !backgroundUrl && "is-empty", paper && "has-pasteboard", locked && "is-locked"]
    .filter(Boolean)
    .join(" ");

  return (
    <div
      ref={viewportRef}
      className={viewportClass}
      data-tutorial-target="canvas"
      onPointerDownCapture={onViewportPointerDownCapture}
      onClickCapture={swallowClickAfterPan}
      onPointerMove={onViewportPointerMove}
      onPointerUp={release}
      onPointerCancel={cancel}
      onDragOver={swallowFileDrag}
      onDrop={swallowFileDrag}
    >
      <div
        className="tvk-stage-wrap"
        onPointerDown={(event) => {
          if (event.target === event.currentTarget) deselect(event);
        }}
      >
        <div
          ref={stageRef}
          className={stageClass}
          style={{
            width: `${canvas.width * zoom}px`,
            height: `${canvas.height * zoom}px`,
            transform: `translate(calc(-50% + ${offset.x}px), calc(-50% + ${offset.y}px))`,
            background: backgroundColor || undefined,
          }}
          onPointerDown={deselect}
        >
          {paper ? (
            <Pasteboard paper={paper} canvas={canvas} zoom={zoom} ground={backgroundColor || undefined} />
          ) : null}
          {template || backgroundUrl ? null : (
            <button
              type="button"
              className="tvk-stage-empty"
              onPointerDown={(event) => event.stopPropagation()}
              onClick={() => props.onChooseBackground?.()}
            >
              <ImagePlus className="tvk-stage-empty-icon" aria-hidden="true" />
              <span className="tvk-stage-empty-title">{t("editor.canvas.emptyTitle")}</span>
              <span className="tvk-stage-empty-hint">{t("editor.canvas.emptyHint")}</span>
            </button>
          )}
          {slots.underLayers ?? (!template && backgroundUrl ? <StageIllustration src={backgroundUrl} /> : null)}
          <StageLayerList
            entries={layerEntries}
            zoom={zoom}
            views={views}
            onPointerDown={onLayerPointerDown}
            onContextMenu={onLayerContextMenu}
          />
          {slots.overLayers}
          {paper ? <PrintGuides paper={paper} canvas={canvas} zoom={zoom} /> : null}
          {slots.overGuides}
          {locked ? (
            <div className="tvk-stage-lock" role="status">
              <Lock aria-hidden="true" />
              <span>{t("editor.pages.lockedBanner")}</span>
            </div>
          ) : null}
        </div>
      </div>
    </div>
  );
}

/** The plain views with the caller's; the same object while those do not change. */
function useLayerViews(overrides: Partial<LayerViews> | undefined): LayerViews {
  const memo = useRef<{ overrides: Partial<LayerViews> | undefined; views: LayerViews } | null>(null);
  if (!memo.current || memo.current.overrides !== overrides) {
    memo.current = { overrides, views: overrides ? { ...DEFAULT_LAYER_VIEWS, ...overrides } : DEFAULT_LAYER_VIEWS };
  }
  return memo.current.views;
}
