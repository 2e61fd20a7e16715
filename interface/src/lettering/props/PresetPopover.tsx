// The popover that creates or edits one user preset: a colour pair or a gradient.

import { ArrowLeftRight, ArrowUp } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { Gradient } from "../../document/schema";
import { Button } from "../../shared/Button";
import { Popover, PopoverContent, PopoverTrigger } from "../../shared/popover";
import { GRADIENT_DIRECTIONS, NEW_GRADIENT_END, gradientCss } from "./propsStyle";

export interface ColorPair {
  fill: string;
  stroke: string;
  name?: string;
}

export interface GradientValue {
  from: string;
  to: string;
  angle: number;
  name?: string;
}

export type PresetValue = { kind: "color"; value: ColorPair } | { kind: "gradient"; value: GradientValue };

export interface PresetPopoverProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  mode: "create" | "edit";
  initial: PresetValue;
  allowGradient: boolean;
  onSave: (preset: PresetValue) => void;
  onDelete?: () => void;
  trigger: ReactNode;
}

interface WorkingState {
  kind: "color" | "gradient";
  pair: ColorPair;
  gradient: GradientValue;
}

function workingFrom(initial: PresetValue): WorkingState {
  if (initial.kind === "color") {
    const { fill, stroke } = initial.value;
    return { kind: "color", pair: { fill, stroke }, gradient: { from: fill, to: NEW_GRADIENT_END, angle: 90 } };
  }
  const { from, to, angle } = initial.value;
  return { kind: "gradient", gradient: { from, to, angle }, pair: { fill: from, stroke: "#ffffff" } };
}

const asGradient = ({ from, to, angle }: GradientValue): Gradient => ({ type: "linear", from, to, angle });

/** The direction grid: eight arrows around an empty centre. */
export function DirectionGrid({
  angle,
  label,
  onChange,
}: {
  angle: number;
  label: string;
  onChange: (angle: number) => void;
}) {
  return (
    <div className="tvk-gradient-directions" role="group" aria-label={label}>
      {GRADIENT_DIRECTIONS.map((direction, index) =>
        direction === null ? (
          <span key={index} className="tvk-gradient-direction-centre" />
        ) : (
          <button
            key={index}
            type="button"
            className={`tvk-gradient-direction${direction === angle ? " is-active" : ""}`}
            aria-pressed={direction === angle}
            aria-label={`${label} ${direction}°`}
            onClick={() => onChange(direction)}
          >
            <ArrowUp size={14} style={{ transform: `rotate(${direction}deg)` }} aria-hidden="true" />
          </button>
        ),
      )}
    </div>
  );
}

export function PresetPopover({
  open,
  onOpenChange,
  mode,
  initial,
  allowGradient,
  onSave,
  onDelete,
  trigger,
}: PresetPopoverProps) {
  const { t } = useTranslation();
  const [work, setWork] = useState<WorkingState>(() => workingFrom(initial));
  const initialKey = JSON.stringify(initial);
  useEffect(() => {
    if (open) setWork(workingFrom(initial));
    // The initial value is compared by content: a new object of the same preset resets nothing.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, initialKey]);

  const kind = allowGradient ? work.kind : "color";
  const name = initial.value.name;
  const submit = () => {
    const named = <T extends object>(value: T): T => (name === undefined ? value : { ...value, name });
    onSave(kind === "color" ? { kind, value: named(work.pair) } : { kind, value: named(work.gradient) });
  };
  const preview =
    kind === "color"
      ? { background: work.pair.fill, boxShadow: `inset 0 0 0 5px ${work.pair.stroke}` }
      : { background: gradientCss(asGradient(work.gradient)) };
  const setPair = (pair: Partial<ColorPair>) =>
    setWork((current) => ({ ...current, pair: { ...current.pair, ...pair } }));
  const setGradient = (gradient: Partial<GradientValue>) =>
    setWork((current) => ({ ...current, gradient: { ...current.gradient, ...gradient } }));

  return (
    <Popover open={open} onOpenChange={onOpenChange}>
      <PopoverTrigger asChild>{trigger}</PopoverTrigger>
      <PopoverContent className="tvk-preset-popover" align="start">
        <form
          onSubmit={(event) => {
            event.preventDefault();
            submit();
          }}
        >
          <div className="tvk-preset-popover-head">
            <span className="tvk-preset-preview" style={preview} />
            <strong>{t(mode === "create" ? "editor.presets.dialogCreate" : "editor.presets.dialogEdit")}</strong>
          </div>
          {allowGradient ? (
            <div className="tvk-segmented" role="group" aria-label={t("editor.presets.kind")}>
              {(["color", "gradient"] as const).map((option) => (
                <button
                  key={option}
                  type="button"
                  className={kind === option ? "is-active" : undefined}
                  aria-pressed={kind === option}
                  onClick={() => setWork((current) => ({ ...current, kind: option }))}
                >
                  {t(option === "color" ? "editor.presets.kindColor" : "editor.presets.kindGradient")}
                </button>
              ))}
            </div>
          ) : null}
          {kind === "color" ? (
            <div className="tvk-preset-fields">
              <label>
                {t("editor.presets.fill")}
                <input
                  type="color"
                  className="tvk-swatch"
                  data-field="fill"
                  value={work.pair.fill}
                  onChange={(event) => setPair({ fill: event.target.value })}
                />
              </label>
              <label>
                {t("editor.presets.stroke")}
                <input
                  type="color"
                  className="tvk-swatch"
                  data-field="stroke"
                  value={work.pair.stroke}
                  onChange={(event) => setPair({ stroke: event.target.value })}
                />
              </label>
            </div>
          ) : (
            <div className="tvk-preset-fields">
              <label>
                {t("editor.presets.from")}
                <input
                  type="color"
                  className="tvk-swatch"
                  data-field="from"
                  value={work.gradient.from}
                  onChange={(event) => setGradient({ from: event.target.value })}
                />
              </label>
              <button
                type="button"
                className="tvk-icon-button"
                aria-label={t("editor.text.flipGradient")}
                title={t("editor.text.flipGradient")}
                onClick={() => setGradient({ from: work.gradient.to, to: work.gradient.from })}
              >
                <ArrowLeftRight size={14} aria-hidden="true" />
              </button>
              <label>
                {t("editor.presets.to")}
                <input
                  type="color"
                  className="tvk-swatch"
                  data-field="to"
                  value={work.gradient.to}
                  onChange={(event) => setGradient({ to: event.target.value })}
                />
              </label>
              <DirectionGrid
                angle={work.gradient.angle}
                label={t("editor.presets.angle")}
                onChange={(angle) => setGradient({ angle })}
              />
            </div>
          )}
          <div className="tvk-preset-actions">
            {mode === "edit" && onDelete ? (
              <Button variant="outline" size="sm" className="tvk-preset-delete" onClick={onDelete}>
                {t("editor.presets.delete")}
              </Button>
            ) : null}
            <Button variant="outline" size="sm" onClick={() => onOpenChange(false)}>
              {t("editor.presets.cancel")}
            </Button>
            <Button type="submit" size="sm" className="tvk-preset-submit">
              {t(mode === "create" ? "editor.presets.register" : "editor.presets.save")}
            </Button>
          </div>
        </form>
      </PopoverContent>
    </Popover>
  );
}
