// The stage's rendering of anything shaped like a text form: the DOM text as the fill, and an SVG
// outline laid over the same box beneath it.

import { useCallback, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import "../../styles/text.css";
import { quoteFontFamily } from "../fontFamily";
import { LINE_HEIGHT, TEXT_MITER_LIMIT, splitTextLines, type TextLook } from "./textConstants";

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
const ALONG = { start: 0, center: 0.5, end: 1 } as const;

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
  for (let element: HTMLElement | null = marker; element && element !== span; element = element.offsetParent as HTMLElement | null) {
    baseline += element.offsetTop;
  }
  return { width: pixels(style.width, fill.clientWidth), height: pixels(style.height, fill.clientHeight), baseline };
}

export function textFontStyle(form: TextLook): CSSProperties {
  return { fontFamily: quoteFontFamily(form.font), fontSize: `${form.size}px`, lineHeight: LINE_HEIGHT, whiteSpace: "pre" };
}

/** How the lines run: set on the text itself, never on the box that the stage sizes. */
export function textFlowStyle(form: TextLook): CSSProperties {
  return {
    writingMode: form.orientation === "vertical" ? "vertical-rl" : "horizontal-tb",
    textOrientation: "upright",
    textAlign: form.align,
  };
}

function fillStyle(form: TextLook): CSSProperties {
  const gradient = form.fillGradient;
  if (!gradient) return { color: form.fill };
  return {
    backgroundImage: `linear-gradient(${gradient.angle}deg, ${gradient.from}, ${gradient.to})`,
    backgroundClip: "text",
    WebkitBackgroundClip: "text",
    color: "transparent",
    WebkitTextFillColor: "transparent",
  };
}

function orientationClass(form: TextLook): string {
  return form.orientation === "vertical" ? "is-vertical" : "is-horizontal";
}

export function TextLayerView({ form, onLayout }: TextLayerViewProps) {
  const spanRef = useRef<HTMLSpanElement>(null);
  const fillRef = useRef<HTMLSpanElement>(null);
  const markerRef = useRef<HTMLSpanElement>(null);
  const [measured, setMeasured] = useState<Measured>({ width: 0, height: 0, baseline: 0 });
  const onLayoutRef = useRef(onLayout);
  onLayoutRef.current = onLayout;

  const remeasure = useCallback(() => {
    const span = spanRef.current;
    const fill = fillRef.current;
    const marker = markerRef.current;
    if (!span || !fill || !marker) return;
    const next = measure(span, fill, marker);
    setMeasured((current) =>
      current.width === next.width && current.height === next.height && current.baseline === next.baseline ? current : next,
    );
    onLayoutRef.current?.({ width: next.width, height: next.height });
  }, []);

  const { text, font, size, orientation, align, strokeWidth } = form;
  useLayoutEffect(remeasure, [remeasure, text, font, size, orientation, align, strokeWidth]);

  useLayoutEffect(() => {
    const fill = fillRef.current;
    if (!fill || typeof ResizeObserver === "undefined") return;
    // Late font loads and fallback changes resize the text without any change of ours.
    const observer = new ResizeObserver(() => remeasure());
    observer.observe(fill);
    return () => observer.disconnect();
  }, [remeasure]);

  const shown = displayText(form.text);
  // The box takes the measured size of the text: a vertical text in flow would give its parent no
  // width in the web view, and the stage could not centre it.
  const box = { ...textFontStyle(form), width: measured.width, height: measured.height };
  return (
    <span ref={spanRef} className={`tvk-layer-text ${orientationClass(form)}`} style={box}>
      {form.strokeWidth > 0 && measured.width > 0 ? <TextOutline form={form} measured={measured} shown={shown} /> : null}
      <span ref={fillRef} className="tvk-layer-text-fill" style={{ ...textFlowStyle(form), ...fillStyle(form) }}>
        <span ref={markerRef} className="tvk-layer-text-baseline" />
        {shown}
      </span>
    </span>
  );
}

function TextOutline({ form, measured, shown }: { form: TextLook; measured: Measured; shown: string }) {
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
    >
      {form.orientation === "vertical" ? (
        // SVG text in the web view lays vertical text out sideways, without the font's vertical
        // forms; a stroked copy of the HTML text gets the very layout of the fill instead.
        <foreignObject x={0} y={0} width={width} height={height} overflow="visible">
          <div
            className={`tvk-layer-text-stroke-copy ${orientationClass(form)}`}
            style={{
              ...textFontStyle(form),
              ...textFlowStyle(form),
              width,
              height,
              color: form.stroke,
              WebkitTextStroke: `${form.strokeWidth * 2}px ${form.stroke}`,
              strokeLinejoin: form.lineJoin,
              strokeMiterlimit: TEXT_MITER_LIMIT,
              paintOrder: "stroke fill",
            }}
          >
            <span className="tvk-layer-text-baseline" />
            {shown}
          </div>
        </foreignObject>
      ) : (
        <text style={{ ...textFontStyle(form), ...stroke }} xmlSpace="preserve">
          {splitTextLines(form.text).map((line, index) => (
            <tspan key={index} x={width * ALONG[form.align]} y={baseline + advance * index} textAnchor={ANCHORS[form.align]}>
              {line}
            </tspan>
          ))}
        </text>
      )}
    </svg>
  );
}
