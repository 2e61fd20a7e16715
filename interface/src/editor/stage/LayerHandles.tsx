// The frame and buttons of a selected layer: rotate, scale, duplicate, delete, crop, the four
// stretch bars of a picture and the rotation readout. Placed, rotated and (for text) scaled
// exactly like the layer, so that the frame sits on what is drawn.

import type { CSSProperties, ComponentType, PointerEvent, ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Copy, Crop, Maximize2, RotateCw, Trash2 } from "lucide-react";
import type { Layer, TextLayer } from "../../document/schema";
import { axisScale, effectiveCrop, rotationLabel, showsRotationLabel } from "../../document/layerGeometry";
import type { TextLayerContentProps } from "./layerViews";
import type { HandleMode } from "./tool/layerStates";

// Where the round buttons and the rotation readout stand above a box, in screen pixels (the panel
// picture controls use the same).
export const BUTTON_GAP_PX = 8;
export const BUTTON_PX = 26;
export const READOUT_GAP_PX = 34;

export interface LayerHandlesProps {
  layer: Layer;
  zoom: number;
  /** Only the frame, as for each layer of a multiple selection. */
  frameOnly: boolean;
  /** Offer the crop button (a picture whose image is available). */
  canCrop: boolean;
  /** A proportional stretch runs: show the ratio-lock diagonal. */
  uniformStretch: boolean;
  /** Buttons hide while a tail handle is dragged; the frame stays. */
  hideButtons?: boolean;
  textView: ComponentType<TextLayerContentProps>;
  onHandleDown(event: PointerEvent<HTMLElement>, layer: Layer, mode: HandleMode): void;
  onDuplicate(layer: Layer): void;
  onRemove(layer: Layer): void;
  onCrop(layer: Layer): void;
  /** Drawn inside the frame, in its coordinates (the tail handles of a bubble). */
  children?: ReactNode;
}

/** A dashed diagonal across the frame while a stretch keeps the picture's ratio. */
export function RatioLockDiagonal() {
  return (
    <svg className="tvk-ratio-lock" viewBox="0 0 100 100" preserveAspectRatio="none" aria-hidden="true">
      <line x1="0" y1="0" x2="100" y2="100" vectorEffect="non-scaling-stroke" />
    </svg>
  );
}

const stop = (event: PointerEvent<HTMLElement>) => event.stopPropagation();

export function LayerHandles(props: LayerHandlesProps) {
  const { t } = useTranslation();
  const { layer, zoom, frameOnly, canCrop, uniformStretch, hideButtons, onHandleDown } = props;
  const isText = layer.type === "text";
  // Text frames are scaled with the text; their buttons are scaled back to their screen size.
  const k = isText ? Math.max(0.05, layer.scale * zoom) : 1;
  const px = (screen: number) => `${screen / k}px`;

  let frameStyle: CSSProperties;
  let copy: ReactNode = null;
  if (isText) {
    const Text = props.textView;
    frameStyle = {
      transform: `translate(${layer.x * zoom}px, ${layer.y * zoom}px) translate(-50%, -50%) rotate(${layer.rotation}deg) scale(${layer.scale * zoom})`,
      borderWidth: px(2),
    };
    copy = (
      <div className="tvk-handles-text-copy" aria-hidden="true">
        <Text layer={layer as TextLayer} form={layer as TextLayer} />
      </div>
    );
  } else {
    const visible = effectiveCrop(layer) ?? { width: layer.width, height: layer.height };
    const scale = axisScale(layer);
    frameStyle = {
      width: `${visible.width * scale.x * zoom}px`,
      height: `${visible.height * scale.y * zoom}px`,
      transform: `translate(${layer.x * zoom}px, ${layer.y * zoom}px) translate(-50%, -50%) rotate(${layer.rotation}deg)`,
    };
  }

  const button = (
    mode: string,
    label: string,
    icon: ReactNode,
    place: CSSProperties,
    onPointerDown: (event: PointerEvent<HTMLButtonElement>) => void,
    onClick?: () => void,
  ) => (
    <button
      type="button"
      className={`tvk-layer-handle tvk-layer-handle-${mode}`}
      aria-label={label}
      title={label}
      style={{ ...place, transform: `translate(-50%, -50%) scale(${1 / k})` }}
      onPointerDown={onPointerDown}
      onClick={onClick}
    >
      {icon}
    </button>
  );
  const drag = (mode: HandleMode) => (event: PointerEvent<HTMLElement>) => onHandleDown(event, layer, mode);
  const aboveTop = (gap: number) => `calc(0px - ${px(gap + BUTTON_PX / 2)})`;

  const showButtons = !frameOnly && !hideButtons;
  const locked = layer.locked === true;
  return (
    <div className="tvk-layer-handles" data-handles-for={layer.id} style={frameStyle}>
      {copy}
      {uniformStretch ? <RatioLockDiagonal /> : null}
      {showButtons && !locked
        ? button(
            "rotate",
            t("editor.canvas.rotate"),
            <RotateCw aria-hidden="true" />,
            { left: "50%", top: aboveTop(BUTTON_GAP_PX) },
            drag("rotate"),
          )
        : null}
      {showButtons && !locked
        ? button(
            "scale",
            t("editor.canvas.scale"),
            <Maximize2 aria-hidden="true" />,
            { left: "100%", top: "100%" },
            drag("scale"),
          )
        : null}
      {showButtons
        ? button(
            "duplicate",
            t("editor.canvas.duplicate"),
            <Copy aria-hidden="true" />,
            { left: "100%", top: "0" },
            stop,
            () => props.onDuplicate(layer),
          )
        : null}
      {showButtons && !locked
        ? button(
            "remove",
            t("editor.canvas.remove"),
            <Trash2 aria-hidden="true" />,
            { left: "0", top: "0" },
            stop,
            () => props.onRemove(layer),
          )
        : null}
      {showButtons && !locked && canCrop && layer.type === "image"
        ? button("crop", t("editor.canvas.crop"), <Crop aria-hidden="true" />, { left: "0", top: "100%" }, stop, () =>
            props.onCrop(layer),
          )
        : null}
      {showButtons && !locked && layer.type === "image"
        ? (["t", "r", "b", "l"] as const).map((side) => (
            <button
              key={side}
              type="button"
              className={`tvk-stretch-handle is-${side}`}
              aria-label={t(STRETCH_LABELS[side])}
              onPointerDown={drag(`stretch-${side}`)}
            />
          ))
        : null}
      {!frameOnly && showsRotationLabel(layer.rotation) ? (
        <div
          className="tvk-rotation-readout"
          style={{ top: aboveTop(READOUT_GAP_PX), transform: `translate(-50%, -50%) scale(${1 / k})` }}
        >
          {rotationLabel(layer.rotation)}
        </div>
      ) : null}
      {props.children}
    </div>
  );
}

/** The stretch bars' labels by side, for the layer handles and the panel picture controls alike. */
export const STRETCH_LABELS = {
  t: "editor.canvas.stretchTop",
  r: "editor.canvas.stretchRight",
  b: "editor.canvas.stretchBottom",
  l: "editor.canvas.stretchLeft",
} as const;
