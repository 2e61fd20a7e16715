// The handle box of a selected panel's picture (or of the page background): the dashed outline of
// the whole visible picture, rotate, scale and stretch handles, the rotation readout, and copy,
// crop and remove. Each drag is a state of the stage tool; the box itself lets presses through to
// the picture beneath, its buttons keep theirs.

import type { CSSProperties, PointerEvent, ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Copy, Crop, Maximize2, RotateCw, Trash2 } from "lucide-react";
import type { Size } from "../../document/paper";
import type { PanelWithImage } from "../../document/panelPictureFit";
import "../../styles/panelControls.css";
import { rotationLabel, showsRotationLabel } from "../../document/layerGeometry";
import {
  BUTTON_GAP_PX,
  BUTTON_PX,
  READOUT_GAP_PX,
  RatioLockDiagonal,
  STRETCH_LABELS,
} from "../../editor/stage/LayerHandles";
import { pictureOutline } from "./panelPictureStates";
import { anchorBox, type HandleAnchor, type PanelHandle } from "./panelPictureTransforms";

export interface PanelControlsProps {
  panel: PanelWithImage;
  canvas: Size;
  zoom: number;
  /** "panel": over the panel's box, upright; "image": over the picture, turned with it (the background). */
  anchor: HandleAnchor;
  /** The page background: no copy or crop, and remove clears the illustration. */
  background: boolean;
  locked: boolean;
  /** Another panel is empty, so the picture can be copied. */
  canCopy: boolean;
  uniformStretch: boolean;
  onHandleDown(event: PointerEvent<HTMLElement>, panelId: string, handle: PanelHandle): void;
  onCopy(panelId: string): void;
  onCrop(panelId: string): void;
  onRemove(panelId: string): void;
}

const stop = (event: PointerEvent<HTMLElement>) => event.stopPropagation();

export function PanelControls(props: PanelControlsProps) {
  const { t } = useTranslation();
  const { panel, canvas, zoom, anchor, background, locked, onHandleDown } = props;
  const natural = { width: panel.imageWidth, height: panel.imageHeight };
  const box = anchorBox(panel, natural, anchor);
  const boxStyle: CSSProperties = {
    left: `${box.x * zoom}px`,
    top: `${box.y * zoom}px`,
    width: `${box.width * zoom}px`,
    height: `${box.height * zoom}px`,
    transform: anchor === "image" && panel.rotation ? `rotate(${panel.rotation}deg)` : undefined,
  };
  const outline = pictureOutline(panel) ?? [];
  const aboveTop = (gap: number) => `${-(gap + BUTTON_PX / 2)}px`;
  const drag = (handle: PanelHandle) => (event: PointerEvent<HTMLElement>) => onHandleDown(event, panel.id, handle);

  const button = (
    name: string,
    label: string,
    icon: ReactNode,
    place: CSSProperties,
    onPointerDown: (event: PointerEvent<HTMLButtonElement>) => void,
    onClick?: () => void,
    disabled = false,
  ) => (
    <button
      type="button"
      className={`tvk-panel-handle tvk-panel-${name}`}
      aria-label={label}
      title={label}
      style={place}
      disabled={disabled}
      onPointerDown={onPointerDown}
      onClick={onClick}
    >
      {icon}
    </button>
  );

  return (
    <>
      <svg
        className={background ? "tvk-panel-outline tvk-image-outline" : "tvk-panel-outline tvk-image-ghost"}
        aria-hidden="true"
        width={canvas.width * zoom}
        height={canvas.height * zoom}
        viewBox={`0 0 ${canvas.width} ${canvas.height}`}
        preserveAspectRatio="none"
      >
        <polygon points={outline.map((point) => `${point.x},${point.y}`).join(" ")} />
      </svg>
      <div className="tvk-panel-controls" data-controls-for={panel.id} style={boxStyle}>
        {props.uniformStretch ? <RatioLockDiagonal /> : null}
        {showsRotationLabel(panel.rotation) ? (
          <div className="tvk-panel-handle-rotation" style={{ top: aboveTop(READOUT_GAP_PX) }}>
            {rotationLabel(panel.rotation)}
          </div>
        ) : null}
        {button(
          "rotate",
          t("editor.canvas.rotate"),
          <RotateCw aria-hidden="true" />,
          { left: "50%", top: aboveTop(BUTTON_GAP_PX) },
          drag("rotate"),
        )}
        {button(
          "scale",
          t("editor.canvas.scale"),
          <Maximize2 aria-hidden="true" />,
          { left: "100%", top: "100%" },
          drag("scale"),
        )}
        {background
          ? null
          : button(
              "copy",
              t("editor.template.copyPanel"),
              <Copy aria-hidden="true" />,
              { left: "100%", top: "0" },
              stop,
              () => props.onCopy(panel.id),
              !props.canCopy,
            )}
        {background || locked
          ? null
          : button("crop", t("editor.canvas.crop"), <Crop aria-hidden="true" />, { left: "0", top: "100%" }, stop, () =>
              props.onCrop(panel.id),
            )}
        {button(
          "delete",
          t(background ? "editor.canvas.clearIllustration" : "editor.template.removePanelImage"),
          <Trash2 aria-hidden="true" />,
          { left: "0", top: "0" },
          stop,
          () => props.onRemove(panel.id),
        )}
        {(["t", "r", "b", "l"] as const).map((side) => (
          <button
            key={side}
            type="button"
            className={`tvk-stretch-handle is-${side}`}
            aria-label={t(STRETCH_LABELS[side])}
            onPointerDown={drag(`stretch-${side}`)}
          />
        ))}
      </div>
    </>
  );
}
