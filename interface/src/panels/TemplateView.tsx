// The page's template on the stage: one slot per panel in list order, clipped to the panel and
// numbered by its place in the list, with the frame lines along the panels' inner edges.

import { memo, type CSSProperties, type MouseEvent, type PointerEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Plus } from "lucide-react";
import { printRects, type Size } from "../document/paper";
import type { PageTemplate, Panel } from "../document/schema";
import { FRAME_LINE_COLOR, PANEL_FILL, frameLineEdges, frameLineWidth, polygonClipPath } from "./templates/templates";
import "../styles/panels.css";
import { PreviewImage, stageCoveredPixels } from "../pictures";
import { hasPanelImage } from "../document/panelPictureFit";
import { cropInset } from "./pictureClip";
import { panelLabelPoint, polygonBounds, type Polygon } from "../document/polygons";

export interface TemplateViewProps {
  template: PageTemplate;
  canvas: Size;
  zoom: number;
  locked: boolean;
  selectedPanelId: string | null;
  /** The panel a dragged file or gallery picture hovers over. */
  dropTargetId: string | null;
  /** A panel picture's preview, by panel id; nothing while it is not loaded. */
  imageSrc: (panelId: string) => string | undefined;
  onSelectPanel: (panelId: string) => void;
  /** The empty panel's button: choose a picture for it. */
  onChoosePanelImage?: (panelId: string) => void;
  /** Panel editing is on: an empty panel's button selects the panel instead. */
  editMode?: boolean;
  /** A context-menu press on a panel: its menu opens. */
  onPanelContextMenu?: (event: MouseEvent, panelId: string) => void;
  /** Drawn over the panels while panel editing is on: its handles. */
  editLayer?: ReactNode;
}

export const TemplateView = memo(function TemplateView(props: TemplateViewProps) {
  const { template, canvas, zoom, selectedPanelId, dropTargetId } = props;
  const paper = template.printPreset;
  const selected = template.panels.find((panel) => panel.id === selectedPanelId);
  const dropTarget = template.panels.find((panel) => panel.id === dropTargetId);

  return (
    <div className="tvk-template" style={{ width: `${canvas.width * zoom}px`, height: `${canvas.height * zoom}px` }}>
      {template.panels.map((panel, index) => (
        <PanelSlot key={panel.id} panel={panel} index={index} {...props} />
      ))}
      {paper ? (
        <Outline className="tvk-frame-lines" canvas={canvas} zoom={zoom}>
          {template.panels.flatMap((panel) =>
            // The print guides already draw the base frame; only the edges inside it are drawn here.
            frameLineEdges(panel.points, canvas, { skipRect: printRects(paper, canvas).frame }).map(([a, b], edge) => (
              <line
                key={`${panel.id}-${edge}`}
                x1={a[0]}
                y1={a[1]}
                x2={b[0]}
                y2={b[1]}
                stroke={FRAME_LINE_COLOR}
                strokeWidth={frameLineWidth(paper, canvas.width)}
                strokeLinecap="square"
              />
            )),
          )}
        </Outline>
      ) : null}
      {dropTarget ? (
        <Outline className="tvk-drop-target-outline" canvas={canvas} zoom={zoom}>
          <polygon points={svgPoints(dropTarget.points)} />
        </Outline>
      ) : null}
      {selected ? (
        <Outline className="tvk-selected-outline" canvas={canvas} zoom={zoom}>
          {props.editMode ? (
            // While editing, edge by edge, so that slanted edges can be told apart.
            selected.points.map((a, index) => {
              const b = selected.points[(index + 1) % selected.points.length];
              return (
                <line
                  key={index}
                  className={isAxisAligned(a, b) ? undefined : "is-skewed"}
                  x1={a[0]}
                  y1={a[1]}
                  x2={b[0]}
                  y2={b[1]}
                />
              );
            })
          ) : (
            <polygon points={svgPoints(selected.points)} />
          )}
        </Outline>
      ) : null}
      {props.editLayer}
    </div>
  );
});

function PanelSlot({
  panel,
  index,
  zoom,
  locked,
  selectedPanelId,
  dropTargetId,
  imageSrc,
  onSelectPanel,
  onChoosePanelImage,
  editMode,
  onPanelContextMenu,
}: TemplateViewProps & { panel: Panel; index: number }) {
  const { t } = useTranslation();
  const box = polygonBounds(panel.points);
  const [labelX, labelY] = panelLabelPoint(panel.points);
  const label = t("editor.template.panelLabel", { index: index + 1 });
  const src = hasPanelImage(panel) ? imageSrc(panel.id) : undefined;
  const className = [
    "tvk-panel-slot",
    panel.id === selectedPanelId && "is-selected",
    panel.id === dropTargetId && "is-drop-target",
  ]
    .filter(Boolean)
    .join(" ");

  // The badge and the empty-panel button cover the panel's box; their content sits on its label point.
  const boxStyle: CSSProperties = {
    left: `${box.x * zoom}px`,
    top: `${box.y * zoom}px`,
    width: `${box.width * zoom}px`,
    height: `${box.height * zoom}px`,
  };
  const centreStyle: CSSProperties = { left: `${(labelX - box.x) * zoom}px`, top: `${(labelY - box.y) * zoom}px` };

  const press = (event: PointerEvent<HTMLElement>) => {
    if (event.button !== 0) return;
    // The stage would take the press as a click on the empty page and clear the selection.
    event.stopPropagation();
    onSelectPanel(panel.id);
  };

  return (
    <div
      className={className}
      data-panel-id={panel.id}
      style={{ clipPath: polygonClipPath(panel.points, zoom), background: PANEL_FILL }}
      onPointerDown={press}
      onContextMenu={onPanelContextMenu ? (event) => onPanelContextMenu(event, panel.id) : undefined}
    >
      {src && hasPanelImage(panel) ? (
        <>
          <PreviewImage
            className="tvk-panel-image"
            src={src}
            coveredPx={stageCoveredPixels(panel.imageWidth, panel.imageHeight, panel, zoom)}
            originalWidth={panel.imageWidth}
            originalHeight={panel.imageHeight}
            alt=""
            draggable={false}
            style={imageStyle(panel, zoom)}
          />
          <span className="tvk-panel-number-box" style={boxStyle}>
            <span className="tvk-panel-number" style={centreStyle}>
              {label}
            </span>
          </span>
        </>
      ) : (
        <button
          type="button"
          className="tvk-panel-empty"
          style={boxStyle}
          disabled={locked}
          onClick={() => (editMode ? onSelectPanel(panel.id) : onChoosePanelImage?.(panel.id))}
          aria-label={t("editor.template.emptyPanel", { index: index + 1 })}
        >
          <span className="tvk-panel-empty-center" style={centreStyle}>
            <Plus aria-hidden="true" />
            <span>{label}</span>
          </span>
        </button>
      )}
    </div>
  );
}

/** The picture at its placement: offset to its top left, scaled, turned about its centre. */
function imageStyle(panel: Panel & { imageWidth: number; imageHeight: number }, zoom: number): CSSProperties {
  return {
    left: `${panel.offsetX * zoom}px`,
    top: `${panel.offsetY * zoom}px`,
    width: `${panel.imageWidth * panel.scale * zoom}px`,
    height: `${panel.imageHeight * (panel.scaleY ?? panel.scale) * zoom}px`,
    transform: panel.rotation ? `rotate(${panel.rotation}deg)` : undefined,
    clipPath: cropInset(panel, zoom),
  };
}

function Outline({
  className,
  canvas,
  zoom,
  children,
}: {
  className: string;
  canvas: Size;
  zoom: number;
  children: ReactNode;
}) {
  return (
    <svg
      className={`tvk-panel-outline ${className}`}
      aria-hidden="true"
      width={canvas.width * zoom}
      height={canvas.height * zoom}
      viewBox={`0 0 ${canvas.width} ${canvas.height}`}
      preserveAspectRatio="none"
    >
      {children}
    </svg>
  );
}

/** An edge whose x or y extent is at most half a pixel (a very short edge counts too). */
const isAxisAligned = (a: Polygon[number], b: Polygon[number]) =>
  Math.abs(b[0] - a[0]) <= 0.5 || Math.abs(b[1] - a[1]) <= 0.5;

const svgPoints = (points: Polygon) => points.map(([x, y]) => `${x},${y}`).join(" ");
