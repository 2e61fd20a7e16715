// The tail row at the top of the bubble browser: the tail's shape and a button that adds or removes
// the selected bubble's tail. Without a selected bubble everything is disabled and the row says why.

import { Cloud, Triangle, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import "../../styles/tails.css";
import type { TailShape } from "./tailGeometry";

export interface TailPickerBubble {
  hasTail: boolean;
  shape: TailShape;
}

export interface TailPickerRowProps {
  /** The one selected bubble, or null. */
  bubble: TailPickerBubble | null;
  onShapeChange: (shape: TailShape) => void;
  onAdd: () => void;
  onRemove: () => void;
}

const SHAPES: readonly TailShape[] = ["triangle", "thought"];
const SHAPE_ICONS: Record<TailShape, LucideIcon> = { triangle: Triangle, thought: Cloud };

export function TailPickerRow({ bubble, onShapeChange, onAdd, onRemove }: TailPickerRowProps) {
  const { t } = useTranslation();
  const disabled = bubble === null;
  const hasTail = bubble?.hasTail === true;
  return (
    <div
      className="tvk-tail-row"
      role="group"
      aria-label={t("editor.props.tail")}
      title={disabled ? t("editor.sfx.tailSelect") : undefined}
    >
      <div className="tvk-tail-shapes" role="group" aria-label={t("editor.sfx.tailShape")}>
        {SHAPES.map((shape) => {
          const Icon = SHAPE_ICONS[shape];
          const pressed = hasTail && bubble?.shape === shape;
          const label = t(shape === "triangle" ? "editor.sfx.tailShape_triangle" : "editor.sfx.tailShape_thought");
          return (
            <button
              key={shape}
              type="button"
              className={`tvk-tail-shape${pressed ? " is-active" : ""}`}
              aria-pressed={pressed}
              aria-label={label}
              title={label}
              data-shape={shape}
              disabled={disabled}
              onClick={() => onShapeChange(shape)}
            >
              <span className={`tvk-icon tvk-icon-tail-${shape}`} aria-hidden="true">
                <Icon size={16} />
              </span>
            </button>
          );
        })}
      </div>
      <button type="button" className="tvk-tail-action" disabled={disabled} onClick={hasTail ? onRemove : onAdd}>
        {t(hasTail ? "editor.sfx.tailRemove" : "editor.sfx.tailAdd")}
      </button>
    </div>
  );
}
