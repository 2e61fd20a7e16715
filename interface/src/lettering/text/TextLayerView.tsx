// The stage's rendering of anything shaped like a text form: the DOM text as the fill, and an SVG
// outline laid over the same box beneath it. Horizontal lines are laid out by the web view;
// vertical text is placed character by character in the cells the raster uses too, since the web
// view's own vertical advances differ from font to font and from the fonts' vertical metrics.

import { useEffectEvent, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import "../../styles/text.css";
import { LETTERING_LANGUAGE, letteringFamilies, quoteFontFamilies } from "../fontFamily";
import { verticalFamilies } from "../verticalFontFace";
import { ALIGN_FRACTION, LINE_HEIGHT, TEXT_MITER_LIMIT, splitTextLines, type TextLook } from "./textConstants";
import { layoutVerticalCells, type VerticalLayout } from "./verticalCells";

export interface TextLayerViewProps {
  form: TextLook;
  /** Hears the text box's size after every layout, in unscaled pixels. */
  onLayout?: (size: TextBoxSize) => void;
}

export interface TextBoxSize {
  width: number;
  height: number;
}

interface Measured extends TextBoxSize {
  /** Offset of the first line's baseline from the top of the box. */
  baseline: number;
}

const ANCHORS = { start: "start", center: "middle", end: "end" } as const;

/**
 * The lines joined by LF, the only break the style engine honours with `white-space: pre`. A last
 * empty line gets a zero-width space, since a trailing break alone opens no line box.
 */
export function displayText(text: string): string {
  const lines = splitTextLines(text);
  const joined = lines.join("\n");
  return lines.length > 1 && lines[lines.length - 1] === "" ? `${joined}\u200b` : joined;
}

function pixels(value: string, fallback: number): number {
  const number = Number.parseFloat(value);
  return Number.isFinite(number) ? number : fallback;
}

/**
 * The text's natural size as laid out (transforms of the stage or a layer do not count), read from
 * the fill, which lies out of flow so that nothing constrains it.
 */
function measure(span: HTMLElement, fill: HTMLElement, marker: HTMLElement): Measured {
  const style = getComputedStyle(fill);
  let baseline = 0;
  for (
    let element: HTMLElement | null = marker;
    element && element !== span;
    element = element.offsetParent as HTMLElement | null
  ) {
    baseline += element.offsetTop;
  }
  return { width: pixels(style.width, fill.clientWidth), height: pixels(style.height, fill.clientHeight), baseline };
}

/** The font of the text: the families the raster names too, for the same glyphs. */
export function textFontStyle(form: TextLook): CSSProperties {
  const families = form.orientation === "vertical" ? verticalFamilies(form.font) : letteringFamilies(form.font);
  return {
    fontFamily: quoteFontFamilies(families),
    fontSize: `${form.size}px`,
    lineHeight: LINE_HEIGHT,
    whiteSpace: "pre",
  };
}

/** How horizontal lines run: set on the text itself, never on the box that the stage sizes. */
function lineFlowStyle(form: TextLook): CSSProperties {
  return { writingMode: "horizontal-tb", textAlign: form.align };
}

function gradientImage(form: TextLook): string | undefined {
  const gradient = form.fillGradient;
  return gradient && `linear-gradient(${gradient.angle}deg, ${gradient.from}, ${gradient.to})`;
}

const CLIPPED_TO_TEXT: CSSProperties = {
  backgroundClip: "text",
  WebkitBackgroundClip: "text",
  color: "transparent",
  WebkitTextFillColor: "transparent",
};

function fillStyle(form: TextLook): CSSProperties {
  const image = gradientImage(form);
  if (!image) return { color: form.fill };
  // Vertical cells each paint their own part of the one gradient over the text's box.
  return form.orientation === "vertical" ? CLIPPED_TO_TEXT : { backgroundImage: image, ...CLIPPED_TO_TEXT };
}

/**
 * The characters of vertical text, each in its own cell one size square, upright and centred in
 * it. The glyph's own box reaches a size beyond the cell on every side, so that ink reaching out
 * of the cell (descenders, say) is painted too; `paint` gives that box's paint from its top-left
 * corner in the text's box.
 */
function VerticalCells({
  size,
  layout,
  paint,
}: {
  size: number;
  layout: VerticalLayout;
  paint?: (left: number, top: number) => CSSProperties;
}) {
  return layout.cells.map((cell, index) => {
    const left = layout.width / 2 + cell.x - size / 2;
    const top = layout.height / 2 + cell.y - size / 2;
    const reach = { left: -size, top: -size, width: 3 * size, height: 3 * size, lineHeight: `${size}px` };
    return (
      <span key={index} className="tvk-layer-text-cell" style={{ left, top, width: size, height: size }}>
        <span className="tvk-layer-text-glyph" style={{ ...reach, ...paint?.(left - size, top - size) }}>
          {cell.char}
        </span>
      </span>
    );
  });
}

/** A cell's part of the gradient that spans the whole box, as the raster spans it. */
function cellGradient(
  form: TextLook,
  layout: VerticalLayout,
): ((left: number, top: number) => CSSProperties) | undefined {
  const image = gradientImage(form);
  if (!image) return undefined;
  return (left, top) => ({
    backgroundImage: image,
    backgroundSize: `${layout.width}px ${layout.height}px`,
    backgroundPosition: `${-left}px ${-top}px`,
    backgroundRepeat: "no-repeat",
    ...CLIPPED_TO_TEXT,
  });
}

function orientationClass(form: TextLook): string {
  return form.orientation === "vertical" ? "is-vertical" : "is-horizontal";
}

export function TextLayerView({ form, onLayout }: TextLayerViewProps) {
  const spanRef = useRef<HTMLSpanElement>(null);
  const fillRef = useRef<HTMLSpanElement>(null);
  const markerRef = useRef<HTMLSpanElement>(null);
  const [measured, setMeasured] = useState<Measured>({ width: 0, height: 0, baseline: 0 });
  // Runs from the layout effects and the resize observer, with the latest onLayout.
  const remeasure = useEffectEvent(() => {
    const span = spanRef.current;
    const fill = fillRef.current;
    const marker = markerRef.current;
    if (!span || !fill || !marker) return;
    const next = measure(span, fill, marker);
    setMeasured((current) =>
      current.width === next.width && current.height === next.height && current.baseline === next.baseline
        ? current
        : next,
    );
    onLayout?.({ width: next.width, height: next.height });
  });

  const { text, font, size, orientation, align, strokeWidth } = form;
  useLayoutEffect(() => remeasure(), [text, font, size, orientation, align, strokeWidth]);

  useLayoutEffect(() => {
    const fill = fillRef.current;
    if (!fill || typeof ResizeObserver === "undefined") return;
    // Late font loads and fallback changes resize the text without any change of ours.
    const observer = new ResizeObserver(() => remeasure());
    observer.observe(fill);
    return () => observer.disconnect();
  }, []);

  const shown = displayText(form.text);
  const vertical = form.orientation === "vertical" ? layoutVerticalCells(form) : undefined;
  // The box takes the measured size of the text: the fill lies out of flow and would give its
  // parent no size, and the stage could not centre it.
  const box = { ...textFontStyle(form), width: measured.width, height: measured.height };
  return (
    <span ref={spanRef} className={`tvk-layer-text ${orientationClass(form)}`} lang={LETTERING_LANGUAGE} style={box}>
      {form.strokeWidth > 0 && measured.width > 0 ? (
        <TextOutline form={form} measured={measured} vertical={vertical} />
      ) : null}
      <span
        ref={fillRef}
        className="tvk-layer-text-fill"
        style={
          vertical
            ? { width: vertical.width, height: vertical.height, ...fillStyle(form) }
            : { ...lineFlowStyle(form), ...fillStyle(form) }
        }
      >
        <span ref={markerRef} className="tvk-layer-text-baseline" />
        {vertical ? <VerticalCells size={form.size} layout={vertical} paint={cellGradient(form, vertical)} /> : shown}
      </span>
    </span>
  );
}

function TextOutline({ form, measured, vertical }: { form: TextLook; measured: Measured; vertical?: VerticalLayout }) {
  const { width, height, baseline } = measured;
  const advance = form.size * LINE_HEIGHT;
  const stroke = {
    fill: form.stroke,
    stroke: form.stroke,
    strokeWidth: form.strokeWidth * 2,
    strokeLinejoin: form.lineJoin,
    strokeMiterlimit: TEXT_MITER_LIMIT,
    paintOrder: "stroke fill",
  } as const;
  return (
    <svg
      className="tvk-layer-text-stroke"
      width={width}
      height={height}
      viewBox={`0 0 ${width} ${height}`}
      overflow="visible"
      aria-hidden="true"
      lang={LETTERING_LANGUAGE}
    >
      {vertical ? (
        // A stroked copy of the fill's cells: the very glyphs and places of the fill.
        <foreignObject x={0} y={0} width={width} height={height} overflow="visible">
          <div
            className={`tvk-layer-text-stroke-copy ${orientationClass(form)}`}
            lang={LETTERING_LANGUAGE}
            style={{
              ...textFontStyle(form),
              width,
              height,
              color: form.stroke,
              WebkitTextStroke: `${form.strokeWidth * 2}px ${form.stroke}`,
              strokeLinejoin: form.lineJoin,
              strokeMiterlimit: TEXT_MITER_LIMIT,
              paintOrder: "stroke fill",
            }}
          >
            <VerticalCells size={form.size} layout={vertical} />
          </div>
        </foreignObject>
      ) : (
        <text style={{ ...textFontStyle(form), ...stroke }} xmlSpace="preserve">
          {splitTextLines(form.text).map((line, index) => (
            <tspan
              key={index}
              x={width * ALIGN_FRACTION[form.align]}
              y={baseline + advance * index}
              textAnchor={ANCHORS[form.align]}
            >
              {line}
            </tspan>
          ))}
        </text>
      )}
    </svg>
  );
}
