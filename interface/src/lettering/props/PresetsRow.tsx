// The row of colour presets on the bar: the packs' presets (which the user may hide), the user's
// colour presets and, where gradients are offered, the user's gradient presets, then the add button.

import { Pencil, Plus, X } from "lucide-react";
import { useState, type CSSProperties } from "react";
import { useTranslation } from "react-i18next";
import type { Gradient } from "../../document/schema";
import type { RegistryColorPreset } from "../../packs";
import { confirmAction } from "../../shared/confirmAction";
import type { UserColorPreset, UserGradientPreset } from "../presets/userPresets";
import { PresetPopover, type ColorPair, type GradientValue, type PresetValue } from "./PresetPopover";
import { gradientCss } from "./propsStyle";

export interface PresetList<P, V> {
  presets: readonly P[];
  current: V;
  onAdd: (value: V) => void;
  onUpdate: (id: string, value: V) => void;
  onRemove: (id: string) => void;
  canAdd: boolean;
}

export interface PresetsRowProps {
  presets: readonly RegistryColorPreset[];
  onSelect: (fill: string, stroke: string) => void;
  onHidePack?: (preset: RegistryColorPreset) => void;
  user?: PresetList<UserColorPreset, ColorPair>;
  /** `current` is the style's gradient, when it has one. */
  gradients?: Omit<PresetList<UserGradientPreset, GradientValue>, "current"> & {
    current?: GradientValue;
    onSelect: (gradient: Gradient) => void;
  };
}

/** "My preset n" for presets without a name; `index` counts from 0. */
export function presetLabel(name: string | undefined, index: number, userName: (index: number) => string): string {
  return name ?? userName(index + 1);
}

export const gradientOf = ({ from, to, angle }: GradientValue): Gradient => ({ type: "linear", from, to, angle });

type Editing = { kind: "color"; id: string } | { kind: "gradient"; id: string } | { kind: "new" } | null;

export function PresetsRow({ presets, onSelect, onHidePack, user, gradients }: PresetsRowProps) {
  const { t } = useTranslation();
  const [editing, setEditing] = useState<Editing>(null);
  const userName = (index: number) => t("editor.presets.userName", { index });
  const colorCount = user?.presets.length ?? 0;
  const canAdd = (user?.canAdd ?? false) || (gradients?.canAdd ?? false);

  const save = (preset: PresetValue) => {
    // Saving as the other kind replaces the edited preset with a new one at the end of that kind.
    if (editing?.kind === "color" && preset.kind === "color") user?.onUpdate(editing.id, preset.value);
    else if (editing?.kind === "gradient" && preset.kind === "gradient") gradients?.onUpdate(editing.id, preset.value);
    else {
      if (editing?.kind === "color") user?.onRemove(editing.id);
      if (editing?.kind === "gradient") gradients?.onRemove(editing.id);
      if (preset.kind === "color") user?.onAdd(preset.value);
      else gradients?.onAdd(preset.value);
    }
    setEditing(null);
  };
  const remove = () => {
    if (editing?.kind === "color") user?.onRemove(editing.id);
    if (editing?.kind === "gradient") gradients?.onRemove(editing.id);
    setEditing(null);
  };
  const openChange = (target: Exclude<Editing, null>) => (open: boolean) => setEditing(open ? target : null);
  const isEditing = (target: Exclude<Editing, null>) =>
    editing !== null &&
    editing.kind === target.kind &&
    (target.kind === "new" || (editing as { id: string }).id === (target as { id: string }).id);

  const createInitial: PresetValue = gradients?.current
    ? { kind: "gradient", value: gradients.current }
    : { kind: "color", value: user?.current ?? { fill: "#ffffff", stroke: "#161616" } };

  return (
    <div className="tvk-presets">
      {presets.map((preset) => {
        const label = preset.name ?? preset.key;
        return (
          <span key={preset.key} className="tvk-preset is-pack" data-preset-key={preset.key}>
            <button
              type="button"
              className="tvk-preset-swatch"
              title={label}
              aria-label={label}
              style={{ background: preset.fill, boxShadow: `inset 0 0 0 4px ${preset.stroke}` }}
              onClick={() => onSelect(preset.fill, preset.stroke)}
            />
            {onHidePack ? (
              <button
                type="button"
                className="tvk-preset-hide"
                aria-label={t("editor.presets.hidePack")}
                title={t("editor.presets.hidePack")}
                onClick={async () => {
                  if (await confirmAction(t("editor.presets.hidePackConfirm", { name: label }))) onHidePack(preset);
                }}
              >
                <X size={10} aria-hidden="true" />
              </button>
            ) : null}
          </span>
        );
      })}
      {user?.presets.map((preset, index) => {
        const target = { kind: "color", id: preset.id } as const;
        return (
          <UserPresetChip
            key={preset.id}
            id={preset.id}
            label={presetLabel(preset.name, index, userName)}
            swatchStyle={{ background: preset.fill, boxShadow: `inset 0 0 0 4px ${preset.stroke}` }}
            onSelect={() => onSelect(preset.fill, preset.stroke)}
            open={isEditing(target)}
            onOpenChange={openChange(target)}
            initial={{ kind: "color", value: preset }}
            allowGradient={gradients !== undefined}
            onSave={save}
            onDelete={remove}
          />
        );
      })}
      {gradients?.presets.map((preset, index) => {
        const target = { kind: "gradient", id: preset.id } as const;
        return (
          <UserPresetChip
            key={preset.id}
            id={preset.id}
            gradient
            label={presetLabel(preset.name, colorCount + index, userName)}
            swatchStyle={{ background: gradientCss(gradientOf(preset)), boxShadow: "inset 0 0 0 4px #ffffff" }}
            onSelect={() => gradients.onSelect(gradientOf(preset))}
            open={isEditing(target)}
            onOpenChange={openChange(target)}
            initial={{ kind: "gradient", value: preset }}
            allowGradient
            onSave={save}
            onDelete={remove}
          />
        );
      })}
      <PresetPopover
        open={isEditing({ kind: "new" })}
        onOpenChange={openChange({ kind: "new" })}
        mode="create"
        initial={createInitial}
        allowGradient={gradients !== undefined}
        onSave={save}
        trigger={
          <button
            type="button"
            className="tvk-preset-add"
            disabled={!canAdd}
            aria-label={t(canAdd ? "editor.presets.add" : "editor.presets.full")}
            title={t(canAdd ? "editor.presets.add" : "editor.presets.full")}
          >
            <Plus size={14} aria-hidden="true" />
          </button>
        }
      />
    </div>
  );
}

interface UserPresetChipProps {
  id: string;
  label: string;
  gradient?: boolean;
  swatchStyle: CSSProperties;
  onSelect: () => void;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  initial: PresetValue;
  allowGradient: boolean;
  onSave: (preset: PresetValue) => void;
  onDelete: () => void;
}

/** One of the user's presets: its swatch and the pencil that opens its editor. */
function UserPresetChip({
  id,
  label,
  gradient,
  swatchStyle,
  onSelect,
  open,
  onOpenChange,
  initial,
  allowGradient,
  onSave,
  onDelete,
}: UserPresetChipProps) {
  const { t } = useTranslation();
  return (
    <span className={gradient ? "tvk-preset is-user is-gradient" : "tvk-preset is-user"} data-preset-id={id}>
      <button
        type="button"
        className="tvk-preset-swatch"
        title={label}
        aria-label={label}
        style={swatchStyle}
        onClick={onSelect}
      />
      <PresetPopover
        open={open}
        onOpenChange={onOpenChange}
        mode="edit"
        initial={initial}
        allowGradient={allowGradient}
        onSave={onSave}
        onDelete={onDelete}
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
}
