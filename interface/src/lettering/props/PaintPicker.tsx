// The fill picker: a solid colour or a linear gradient, with the built-in gradient presets, the
// user's gradient presets, the two stops and the direction grid.

import { ArrowLeftRight, Pencil, Plus } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import type { Gradient } from "../../document/schema";
import type { UserGradientPreset } from "../presets/userPresets";
import { DirectionGrid, PresetPopover, type GradientValue, type PresetValue } from "./PresetPopover";
import { gradientOf, presetLabel } from "./PresetsRow";
import { GRADIENT_PRESETS, gradientCss, gradientFromColor } from "./propsStyle";

export interface PaintPickerUserPresets {
  presets: readonly UserGradientPreset[];
  onAdd: (value: GradientValue) => void;
  onUpdate: (id: string, value: GradientValue) => void;
  onRemove: (id: string) => void;
  canAdd: boolean;
}

export interface PaintPickerProps {
  solid: string;
  gradient: Gradient | undefined;
  onSolidChange: (color: string) => void;
  onGradientChange: (gradient: Gradient | undefined) => void;
  user?: PaintPickerUserPresets;
}

export function PaintPicker({ solid, gradient, onSolidChange, onGradientChange, user }: PaintPickerProps) {
  const { t } = useTranslation();
  const [editing, setEditing] = useState<string | "new" | null>(null);
  const userName = (index: number) => t("editor.presets.userName", { index });
  // Only gradients are saved here; a colour result is ignored.
  const save = (preset: PresetValue) => {
    if (preset.kind === "gradient") {
      if (editing === "new" || editing === null) user?.onAdd(preset.value);
      else user?.onUpdate(editing, preset.value);
    }
    setEditing(null);
  };
  const set = (change: Partial<Gradient>) => gradient && onGradientChange({ ...gradient, ...change });

  return (
    <div className="tvk-paint-picker">
      <div className="tvk-segmented" role="group" aria-label={t("editor.text.fillType")}>
        <button
          type="button"
          className={gradient ? undefined : "is-active"}
          aria-pressed={!gradient}
          onClick={() => onGradientChange(undefined)}
        >
          {t("editor.text.solid")}
        </button>
        <button
          type="button"
          className={gradient ? "is-active" : undefined}
          aria-pressed={gradient !== undefined}
          onClick={() => onGradientChange(gradient ?? gradientFromColor(solid))}
        >
          {t("editor.text.linearGradient")}
        </button>
      </div>
      {!gradient ? (
        <input
          type="color"
          className="tvk-swatch"
          aria-label={t("editor.text.fill")}
          value={solid}
          onChange={(event) => onSolidChange(event.target.value)}
        />
      ) : (
        <>
          <span className="tvk-gradient-preview" style={{ background: gradientCss(gradient) }} />
          <div className="tvk-gradient-presets" role="group" aria-label={t("editor.text.gradientPresets")}>
            {GRADIENT_PRESETS.map((preset) => {
              const label = t(`editor.text.gradientPresetNames.${preset.id}`);
              return (
                <button
                  key={preset.id}
                  type="button"
                  className="tvk-preset-swatch"
                  title={label}
                  aria-label={label}
                  style={{ background: gradientCss(preset.gradient) }}
                  onClick={() => onGradientChange(preset.gradient)}
                />
              );
            })}
            {user?.presets.map((preset, index) => {
              const label = presetLabel(preset.name, index, userName);
              return (
                <span key={preset.id} className="tvk-preset is-user is-gradient">
                  <button
                    type="button"
                    className="tvk-preset-swatch"
                    title={label}
                    aria-label={label}
                    style={{ background: gradientCss(gradientOf(preset)) }}
                    onClick={() => onGradientChange(gradientOf(preset))}
                  />
                  <PresetPopover
                    open={editing === preset.id}
                    onOpenChange={(open) => setEditing(open ? preset.id : null)}
                    mode="edit"
                    initial={{ kind: "gradient", value: preset }}
                    allowGradient={false}
                    onSave={save}
                    onDelete={() => {
                      user.onRemove(preset.id);
                      setEditing(null);
                    }}
                    trigger={
                      <button
                        type="button"
                        className="tvk-preset-edit"
                        aria-label={t("editor.presets.edit")}
                        title={t("editor.presets.edit")}
                      >
                        <Pencil size={10} aria-hidden="true" />
                      </button>
                    }
                  />
                </span>
              );
            })}
            {user ? (
              <PresetPopover
                open={editing === "new"}
                onOpenChange={(open) => setEditing(open ? "new" : null)}
                mode="create"
                initial={{ kind: "gradient", value: gradient }}
                allowGradient={false}
                onSave={save}
                trigger={
                  <button
                    type="button"
                    className="tvk-preset-add"
                    disabled={!user.canAdd}
                    aria-label={t(user.canAdd ? "editor.presets.addGradient" : "editor.presets.full")}
                    title={t(user.canAdd ? "editor.presets.addGradient" : "editor.presets.full")}
                  >
                    <Plus size={14} aria-hidden="true" />
                  </button>
                }
              />
            ) : null}
          </div>
          <div className="tvk-gradient-stops">
            <label>
              {t("editor.text.gradientStart")}
              <input
                type="color"
                className="tvk-swatch"
                value={gradient.from}
                onChange={(event) => set({ from: event.target.value })}
              />
            </label>
            <button
              type="button"
              className="tvk-icon-button"
              aria-label={t("editor.text.flipGradient")}
              title={t("editor.text.flipGradient")}
              onClick={() => set({ from: gradient.to, to: gradient.from })}
            >
              <ArrowLeftRight size={14} aria-hidden="true" />
            </button>
            <label>
              {t("editor.text.gradientEnd")}
              <input
                type="color"
                className="tvk-swatch"
                value={gradient.to}
                onChange={(event) => set({ to: event.target.value })}
              />
            </label>
          </div>
          <DirectionGrid
            angle={gradient.angle}
            label={t("editor.text.gradientAngle")}
            onChange={(angle) => set({ angle })}
          />
        </>
      )}
    </div>
  );
}
