// Pack artwork is never shown as drawn: every use repaints its shapes with the layer's fill or
// gradient, puts an outline of the chosen colour and width around the silhouette and pads the
// picture so that the outline is not clipped.
//
// Pack SVG is outside input. The results are data: URLs meant for <img>, an SVG <image> or a canvas,
// where SVG runs no script and loads nothing; they must never be inserted into the page's DOM.
// Everything here is pure and works on text, so a 2D-canvas drawer can use it as well as the stage.

import type { Gradient } from "../../document/schema";
import { parseSvgText } from "../../shared/svgText";

const SVG_NS = "http://www.w3.org/2000/svg";

export const FILL_GROUP_CLASS = "tvk-fill";
export const OUTLINE_GROUP_CLASS = "tvk-outline";
export const FILL_GRADIENT_ID = "tvk-fill-gradient";
export const KNOCKOUT_MASK_ID = "tvk-fill-knockout";
export const KNOCKOUT_CLASS = "tvk-knockout";
export const MASK_GROUND_CLASS = "tvk-fill-mask-ground";

/** The shape kinds that are repainted; every other kind (text, image, use...) keeps its own paint. */
const SHAPES = ["path", "rect", "circle", "ellipse", "polygon", "polyline"] as const;
/** Direct children of the root that stay where they are when the picture is split. */
const KEPT_OUTSIDE = new Set(["defs", "style", "title", "desc", "metadata"]);

const DEFAULT_VIEW_BOX = { x: 0, y: 0, width: 300, height: 150 };
const HIDDEN = "fill:none !important;stroke:none !important";
const KNOCKOUT_RULE = "{fill:#000000 !important;stroke:none !important;fill-opacity:1 !important}";

export type AssetPart = "fill" | "outline";
export type MaskGround = "white" | "transparent";

export interface RecoloredAsset {
  /** A "data:image/svg+xml" URL of the recoloured picture. */
  src: string;
  /** The padded size in artwork pixels. */
  width: number;
  height: number;
}

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** How far the outline reaches beyond the artwork on each side. */
export function outlinePadding(outlineWidth: number): number {
  return outlineWidth > 0 ? outlineWidth / 2 + 2 : 0;
}

/** The six shape selectors, each after the prefix when one is given, joined without spaces. */
function shapeSelectors(prefix?: string): string {
  return SHAPES.map((shape) => (prefix ? `${prefix} ${shape}` : shape)).join(",");
}

/** An empty picture stands in for a text the page must not parse: it draws nothing. */
const EMPTY_SVG = `<svg xmlns="${SVG_NS}"/>`;

function parseRoot(svg: string): Element {
  // Malformed text raises nothing: the parser's error document is processed like any other.
  const document = parseSvgText(svg) ?? new DOMParser().parseFromString(EMPTY_SVG, "image/svg+xml");
  return document.documentElement;
}

/** The root's view box, with the defaults standing in for missing, zero or unreadable numbers. */
function readViewBox(root: Element): Box {
  const raw = (root.getAttribute("viewBox") ?? "").trim();
  const [x, y, width, height] = raw === "" ? [] : raw.split(/[\s,]+/).map(Number);
  return {
    x: x || DEFAULT_VIEW_BOX.x,
    y: y || DEFAULT_VIEW_BOX.y,
    width: width || DEFAULT_VIEW_BOX.width,
    height: height || DEFAULT_VIEW_BOX.height,
  };
}

function paddedBox(root: Element, outlineWidth: number): Box {
  const box = readViewBox(root);
  const pad = outlinePadding(outlineWidth);
  return { x: box.x - pad, y: box.y - pad, width: box.width + 2 * pad, height: box.height + 2 * pad };
}

function svgElement(root: Element, name: string, attributes: Record<string, string | number> = {}): Element {
  const element = root.ownerDocument.createElementNS(SVG_NS, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  return element;
}

function boxAttributes(box: Box): Record<string, number> {
  return { x: box.x, y: box.y, width: box.width, height: box.height };
}

/** A deep copy without any `id`, so that no id of the artwork exists twice. */
function copyWithoutIds(node: Node): Node {
  const copy = node.cloneNode(true);
  if (copy.nodeType === 1) {
    const element = copy as Element;
    element.removeAttribute("id");
    for (const descendant of Array.from(element.querySelectorAll("[id]"))) descendant.removeAttribute("id");
  }
  return copy;
}

/**
 * The gradient's end points over the padded box: angle 0 runs from the bottom edge to the top edge,
 * 90 from left to right, as in style sheets.
 */
export function gradientVector(angleDegrees: number, box: Box): { x1: number; y1: number; x2: number; y2: number } {
  const angle = (angleDegrees * Math.PI) / 180;
  const sin = Math.sin(angle);
  const cos = Math.cos(angle);
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  const length = Math.abs(box.width * sin) + Math.abs(box.height * cos);
  return {
    x1: cx - (sin * length) / 2,
    y1: cy + (cos * length) / 2,
    x2: cx + (sin * length) / 2,
    y2: cy - (cos * length) / 2,
  };
}

function appendGradient(root: Element, gradient: Gradient, box: Box): void {
  const defs = svgElement(root, "defs");
  const linear = svgElement(root, "linearGradient", {
    id: FILL_GRADIENT_ID,
    gradientUnits: "userSpaceOnUse",
    ...gradientVector(gradient.angle, box),
  });
  linear.appendChild(svgElement(root, "stop", { offset: "0", "stop-color": gradient.from }));
  linear.appendChild(svgElement(root, "stop", { offset: "1", "stop-color": gradient.to }));
  defs.appendChild(linear);
  root.appendChild(defs);
}

/** Moves the drawing into a fill group and lays an id-free copy of it, the outline, underneath. */
function splitIntoOutlineAndFill(root: Element): { fill: Element; outline: Element } {
  const fill = svgElement(root, "g", { class: FILL_GROUP_CLASS });
  const outline = svgElement(root, "g", { class: OUTLINE_GROUP_CLASS });
  for (const child of Array.from(root.childNodes)) {
    if (child.nodeType === 1 && KEPT_OUTSIDE.has((child as Element).localName)) continue;
    fill.appendChild(child);
    outline.appendChild(copyWithoutIds(child));
  }
  root.appendChild(outline);
  root.appendChild(fill);
  return { fill, outline };
}

/** Hides the outline inside the silhouette: a translucent fill must not show it through. */
function appendKnockout(root: Element, fill: Element, outline: Element, box: Box): void {
  const mask = svgElement(root, "mask", { id: KNOCKOUT_MASK_ID, maskUnits: "userSpaceOnUse", ...boxAttributes(box) });
  mask.appendChild(svgElement(root, "rect", { ...boxAttributes(box), fill: "#ffffff" }));
  const silhouette = copyWithoutIds(fill) as Element;
  silhouette.setAttribute("class", KNOCKOUT_CLASS);
  mask.appendChild(silhouette);
  root.appendChild(mask);
  outline.setAttribute("mask", `url(#${KNOCKOUT_MASK_ID})`);
}

function appendStyle(root: Element, text: string): void {
  const style = svgElement(root, "style");
  style.textContent = text;
  root.appendChild(style);
}

function setPaddedBox(root: Element, box: Box): void {
  root.setAttribute("viewBox", `${box.x} ${box.y} ${box.width} ${box.height}`);
  root.setAttribute("width", String(box.width));
  root.setAttribute("height", String(box.height));
}

function toDataUrl(root: Element): string {
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(new XMLSerializer().serializeToString(root))}`;
}

/**
 * The artwork repainted with `fill` (or `gradient`, which replaces it) and outlined: the whole
 * picture, or only its "fill" or its "outline" part (the ring outside the silhouette). No caching.
 */
export function recolorAssetSvg(
  svg: string,
  fill: string,
  outlineColor = "#ffffff",
  outlineWidth = 0,
  gradient?: Gradient,
  fillOpacity?: number,
  part?: AssetPart,
): RecoloredAsset {
  const root = parseRoot(svg);
  const box = paddedBox(root, outlineWidth);
  if (gradient) appendGradient(root, gradient, box);

  const paint = gradient ? `url(#${FILL_GRADIENT_ID})` : fill;
  const opacityRule = fillOpacity !== undefined ? `;fill-opacity:${fillOpacity} !important` : "";
  const fillRule = `fill:${paint} !important;stroke:none !important${opacityRule}`;

  let style: string;
  if (part === "outline" && outlineWidth === 0) {
    style = `${shapeSelectors()}{${HIDDEN}}`;
  } else if (outlineWidth > 0 && part !== "fill") {
    const groups = splitIntoOutlineAndFill(root);
    const knockout = fillOpacity !== undefined || part === "outline";
    if (knockout) appendKnockout(root, groups.fill, groups.outline, box);
    style =
      `${shapeSelectors(`.${OUTLINE_GROUP_CLASS}`)}{fill:none !important;stroke:${outlineColor} !important;` +
      `stroke-width:${outlineWidth} !important;stroke-linejoin:round !important;stroke-linecap:round !important}` +
      `${shapeSelectors(`.${FILL_GROUP_CLASS}`)}{${part === "outline" ? HIDDEN : fillRule}}` +
      (knockout ? `${shapeSelectors(`.${KNOCKOUT_CLASS}`)}${KNOCKOUT_RULE}` : "");
  } else {
    style = `${shapeSelectors()}{${fillRule}}`;
  }

  appendStyle(root, style);
  setPaddedBox(root, box);
  root.setAttribute("overflow", "visible");
  return { src: toDataUrl(root), width: box.width, height: box.height };
}

/** The silhouette of the artwork: every shape solid black on a white or transparent ground, padded alike. */
export function assetSilhouetteMask(svg: string, outlineWidth: number, ground: MaskGround): string {
  const root = parseRoot(svg);
  const box = paddedBox(root, outlineWidth);
  if (ground === "white") {
    root.insertBefore(
      svgElement(root, "rect", { ...boxAttributes(box), fill: "#ffffff", class: MASK_GROUND_CLASS }),
      root.firstChild,
    );
  }
  appendStyle(
    root,
    `${shapeSelectors()}{fill:#000000 !important;stroke:none !important;fill-opacity:1 !important;opacity:1 !important}` +
      `rect.${MASK_GROUND_CLASS}{fill:#ffffff !important}`,
  );
  setPaddedBox(root, box);
  return toDataUrl(root);
}
