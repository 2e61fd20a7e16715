// What the handles, the wheel and the crop frame do to a panel's picture (or the page background),
// as pure functions of what the press recorded and where the pointer is now. A placement is the
// picture's top-left offset, its scales and its rotation about the centre of the scaled picture.

import type { Rect, Size } from "../../document/paper";
import type { CropRect, ImageTransform, Panel } from "../../document/schema";
import { clampImageScale } from "../../document/panelPictureFit";
import { polygonBounds } from "../../document/polygons";
import {
  clampCrop,
  dominantScreenAxis,
  isWholeArtwork,
  localAxisVector,
  resizeCrop,
  rotatePoint,
  snapRotation,
  type Axis,
  type CropHandle,
  type Vector,
} from "../../document/layerGeometry";
import {
  snapScaleRatioAbout,
  snapStretchFactor,
  stretchEdgeLine,
  type Guide,
  type SnapContext,
  type StretchEdge,
} from "../../editor/stage/snapping";

/** A wheel notch up or down multiplies the scale by these. */
export const WHEEL_SCALE_UP = 1.05;
export const WHEEL_SCALE_DOWN = 0.95;

/** Where a picture sits in its panel, as the document stores it. */
export type Placement = ImageTransform;

export type PlacementPatch = Partial<Omit<Placement, "scaleY">> & {
  scaleY?: number | undefined;
  crop?: CropRect | undefined;
};

/** Where the handles sit: on the panel's box for a page with a template, on the picture for the background. */
export type HandleAnchor = "panel" | "image";

export type PanelHandle = "scale" | "rotate" | "stretch-t" | "stretch-r" | "stretch-b" | "stretch-l";

const toRadians = (degrees: number) => (degrees * Math.PI) / 180;

/** The picture's box before rotation: its offset and natural size times its scales. */
export function panelImageBox(placement: Placement, natural: Size): Rect {
  return {
    x: placement.offsetX,
    y: placement.offsetY,
    width: natural.width * placement.scale,
    height: natural.height * (placement.scaleY ?? placement.scale),
  };
}

const centreOf = (rect: Rect): Vector => ({ x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 });

/** The box the handles are placed on and whose centre scaling keeps fixed. */
export function anchorBox(panel: Panel, natural: Size, anchor: HandleAnchor): Rect {
  return anchor === "panel" ? polygonBounds(panel.points) : panelImageBox(panel, natural);
}

/**
 * Scales by `ratio` about `pivot`: each scale is multiplied and clamped, and the offset follows so
 * that the pivot stays where it is. The offset uses the ratio the horizontal scale really took,
 * so a clamped step does not drift the picture.
 */
export function scaleAbout(
  placement: Placement,
  ratio: number,
  pivot: Vector,
): Pick<Placement, "offsetX" | "offsetY" | "scale" | "scaleY"> {
  const scale = clampImageScale(placement.scale * ratio);
  const taken = scale / placement.scale;
  const next: Pick<Placement, "offsetX" | "offsetY" | "scale" | "scaleY"> = {
    offsetX: pivot.x - (pivot.x - placement.offsetX) * taken,
    offsetY: pivot.y - (pivot.y - placement.offsetY) * taken,
    scale,
  };
  if (placement.scaleY !== undefined) next.scaleY = clampImageScale(placement.scaleY * ratio);
  return next;
}

/** The scale handle: the pointer's distance from the anchor's centre against the press's. */
export function scaledPicture(
  start: Placement,
  distanceRatio: number,
  pivot: Vector,
  outline: Rect,
  snap: SnapContext,
): { patch: PlacementPatch; guides: Guide[] } {
  let ratio = clampImageScale(start.scale * distanceRatio) / start.scale;
  let guides: Guide[] = [];
  if (snap.enabled) {
    const allowed = (candidate: number) => clampImageScale(start.scale * candidate) / start.scale;
    const snapped = snapScaleRatioAbout(ratio, pivot, outline, snap.lines, snap.tolerance, allowed);
    ratio = snapped.ratio;
    guides = snapped.guides;
  }
  return { patch: scaleAbout(start, ratio, pivot), guides };
}

/** One wheel notch about the anchor's centre; null when the clamp leaves the scale as it was. */
export function wheelScaledPicture(placement: Placement, deltaY: number, pivot: Vector): PlacementPatch | null {
  if (deltaY === 0) return null;
  const factor = deltaY < 0 ? WHEEL_SCALE_UP : WHEEL_SCALE_DOWN;
  const next = scaleAbout(placement, factor, pivot);
  return next.scale === placement.scale ? null : next;
}

export function rotatedPicture(startRotation: number, startAngle: number, angle: number, snap: boolean): number {
  return snapRotation(startRotation + ((angle - startAngle) * 180) / Math.PI, snap);
}

export interface PictureStretchStart {
  placement: Placement;
  natural: Size;
  /** The picture's own axis that stretches. */
  axis: Axis;
  /** +1 when the picture grows towards its far side on that axis, −1 towards its near side. */
  direction: 1 | -1;
  /** The picture axis on the page. */
  axisVector: Vector;
  /** Unit vector on the screen along which pointer travel counts, pointing towards the handle. */
  travel: Vector;
  zoom: number;
  /** The moving visible edge, when the picture axis lies along a page axis. */
  edge: StretchEdge | null;
}

/** What a press on a stretch handle records. */
export function pictureStretchStart(
  panel: Panel & { imageWidth: number; imageHeight: number },
  handle: "t" | "r" | "b" | "l",
  anchor: HandleAnchor,
  zoom: number,
): PictureStretchStart {
  const natural = { width: panel.imageWidth, height: panel.imageHeight };
  const screenAxis: Axis = handle === "l" || handle === "r" ? "x" : "y";
  const sign: 1 | -1 = handle === "r" || handle === "b" ? 1 : -1;
  let axis: Axis;
  let direction: 1 | -1;
  let travel: Vector;
  if (anchor === "panel") {
    // The picture axis nearest the handle's screen axis; travel counts along the screen axis.
    axis = dominantScreenAxis(panel.rotation, screenAxis);
    const along = localAxisVector(panel.rotation, axis)[screenAxis];
    direction = (along < 0 ? -sign : sign) as 1 | -1;
    travel = screenAxis === "x" ? { x: sign, y: 0 } : { x: 0, y: sign };
  } else {
    axis = screenAxis;
    direction = sign;
    const vector = localAxisVector(panel.rotation, axis);
    travel = { x: vector.x * sign, y: vector.y * sign };
  }
  const axisVector = localAxisVector(panel.rotation, axis);
  const scales = { x: panel.scale, y: panel.scaleY ?? panel.scale };
  const startFactor = scales[axis];
  const box = panelImageBox(panel, natural);
  const centre = centreOf(box);
  // The visible edge that moves lies at its distance from the fixed side of the whole picture.
  const crop = clampCrop(panel.crop, natural);
  const size = axis === "x" ? natural.width : natural.height;
  const near = axis === "x" ? crop.x : crop.y;
  const far = axis === "x" ? crop.x + crop.width : crop.y + crop.height;
  const fromFixed = direction === 1 ? far : size - near;
  const edge = stretchEdgeLine(centre, axisVector, direction, fromFixed, 2 * fromFixed - size, startFactor);
  return { placement: panel, natural, axis, direction, axisVector, travel, zoom, edge };
}

/** The stretched axis's scale before snapping and clamping, which the Shift reference is taken from. */
export function proposedPictureFactor(start: PictureStretchStart, screenDelta: Vector): number {
  const travel = (screenDelta.x * start.travel.x + screenDelta.y * start.travel.y) / start.zoom;
  const size = start.axis === "x" ? start.natural.width : start.natural.height;
  const startFactor = start.axis === "x" ? start.placement.scale : (start.placement.scaleY ?? start.placement.scale);
  return startFactor + travel / Math.max(1, size);
}

/**
 * The scales and offsets of a stretch to `factor`: the stretched axis takes it (clamped); the other
 * keeps its start, or with a proportional reference follows in proportion (a picture of one scale
 * stays of one scale). The opposite side of the picture stays where it was.
 */
export function stretchScale(start: PictureStretchStart, factor: number, reference: number | null): PlacementPatch {
  const { placement, natural, axis, direction, axisVector } = start;
  const startX = placement.scale;
  const startY = placement.scaleY ?? placement.scale;
  const stretched = clampImageScale(factor);
  let scale: number;
  let scaleY: number | undefined;
  if (reference !== null && placement.scaleY === undefined) {
    scale = stretched;
    scaleY = undefined;
  } else {
    const other = (value: number) => (reference === null ? value : clampImageScale((value * stretched) / reference));
    scale = axis === "x" ? stretched : other(startX);
    scaleY = axis === "y" ? stretched : other(startY);
  }
  const size = axis === "x" ? natural.width : natural.height;
  const growth = size * (stretched - (axis === "x" ? startX : startY));
  const startBox = panelImageBox(placement, natural);
  const centre = centreOf(startBox);
  const moved = {
    x: centre.x + (axisVector.x * direction * growth) / 2,
    y: centre.y + (axisVector.y * direction * growth) / 2,
  };
  const width = natural.width * scale;
  const height = natural.height * (scaleY ?? scale);
  return { scale, scaleY, offsetX: moved.x - width / 2, offsetY: moved.y - height / 2 };
}

export function stretchedPicture(
  start: PictureStretchStart,
  screenDelta: Vector,
  reference: number | null,
  pointerAcross: number,
  snap: SnapContext,
): { patch: PlacementPatch; guides: Guide[] } {
  let factor = proposedPictureFactor(start, screenDelta);
  let guides: Guide[] = [];
  if (snap.enabled && start.edge) {
    const snapped = snapStretchFactor(factor, start.edge, snap.lines, snap.tolerance, pointerAcross, clampImageScale);
    factor = snapped.factor;
    guides = snapped.guides;
  }
  return { patch: stretchScale(start, factor, reference), guides };
}

export interface PictureCropStart {
  handle: CropHandle;
  centre: Vector;
  rotation: number;
  scale: { x: number; y: number };
  natural: Size;
  startCrop: CropRect;
}

export function pictureCropStart(
  panel: Panel & { imageWidth: number; imageHeight: number },
  handle: CropHandle,
): PictureCropStart {
  const natural = { width: panel.imageWidth, height: panel.imageHeight };
  return {
    handle,
    centre: centreOf(panelImageBox(panel, natural)),
    rotation: panel.rotation,
    scale: { x: panel.scale, y: panel.scaleY ?? panel.scale },
    natural,
    startCrop: clampCrop(panel.crop, natural),
  };
}

/** A canvas point in the picture's own pixels. */
export function toPanelImagePoint(
  point: Vector,
  start: Pick<PictureCropStart, "centre" | "rotation" | "scale" | "natural">,
): Vector {
  const local = rotatePoint(point.x - start.centre.x, point.y - start.centre.y, -toRadians(start.rotation));
  return {
    x: local.x / start.scale.x + start.natural.width / 2,
    y: local.y / start.scale.y + start.natural.height / 2,
  };
}

/** The crop with the dragged sides at the point; the whole picture is no crop. Offsets and scales stay. */
export function croppedPicture(start: PictureCropStart, point: Vector): { crop: CropRect | undefined } {
  const local = toPanelImagePoint(point, start);
  const crop = resizeCrop(start.startCrop, start.handle, local.x, local.y, start.natural);
  return { crop: isWholeArtwork(crop, start.natural) ? undefined : crop };
}
