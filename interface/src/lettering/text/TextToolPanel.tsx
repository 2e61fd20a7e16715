// The text tool's panel: the form's text, font, size, writing direction and alignment, with the
// insert and delete buttons.

import { useCallback, useId, useMemo, useRef, useState, type FocusEvent, type ReactNode } from "react";
import {
  AlignCenter,
  AlignLeft,
  AlignRight,
  AlignVerticalJustifyCenter,
  AlignVerticalJustifyEnd,
  AlignVerticalJustifyStart,
  ArrowDown,
  ArrowRight,
  type LucideIcon,
} from "lucide-react";
import { useTranslation } from "react-i18next";
import type { TextForm } from "../../document/schema";
import { Button } from "../../shared/Button";
import { DEFAULT_FONTS, MAX_TEXT_SIZE, MIN_TEXT_SIZE, clampTextSize } from "./textConstants";

export interface TextToolUserPresets {
  favoriteFonts: readonly string[];
  toggleFavoriteFont(name: string): void;
}

/** What the font field hands to a font picker. */
export interface TextFontPickerProps {
  value: string;
  fonts: readonly string[];
  favoriteFonts: readonly string[];
  onChange: (font: string) => void;
  onReload: () => void;
  onToggleFavorite: (font: string) => void;
}

export interface TextToolPanelProps {
  form: TextForm;
  /** The system's font families; empty until listed. */
  fonts: readonly string[];
  userPresets?: TextToolUserPresets;
  /** Exactly one layer is selected and it is an unlocked text layer. */
  editingSelection: boolean;
  pageLocked: boolean;
  /** Exactly one layer is selected, of any kind. */
  canRemoveSelection: boolean;
  onChange: (form: TextForm) => void;
  onLoadFonts: () => void;
  onInsert: () => void;
  onRemoveSelection: () => void;
  onEditingChange: (editing: boolean) => void;
  /** The font picker of the lettering tools; a plain list stands in without one. */
  renderFontPicker?: (props: TextFontPickerProps) => ReactNode;
}

const ORIENTATIONS = ["vertical", "horizontal"] as const;
const NO_FAVORITES: readonly string[] = [];
const ALIGNS = ["start", "center", "end"] as const;

const WRITING_ICONS: Record<(typeof ORIENTATIONS)[number], LucideIcon> = {
  vertical: ArrowDown,
  horizontal: ArrowRight,
};
const ALIGN_ICONS: Record<(typeof ORIENTATIONS)[number], Record<(typeof ALIGNS)[number], LucideIcon>> = {
  horizontal: { start: AlignLeft, center: AlignCenter, end: AlignRight },
  vertical: { start: AlignVerticalJustifyStart, center: AlignVerticalJustifyCenter, end: AlignVerticalJustifyEnd },
};

export function TextToolPanel(props: TextToolPanelProps) {
  const { form, onChange, onEditingChange } = props;
  const { t } = useTranslation();
  const ids = useId();
  const set = <K extends keyof TextForm>(key: K, value: TextForm[K]) => onChange({ ...form, [key]: value });

  const fonts = props.fonts.length > 0 ? props.fonts : DEFAULT_FONTS;
  const favoriteFonts = props.userPresets?.favoriteFonts ?? NO_FAVORITES;
  // The font field keeps its props while only the text changes, so typing leaves the picker as it is;
  // its handlers write the latest form.
  const latest = useRef({ form, onChange, userPresets: props.userPresets });
  latest.current = { form, onChange, userPresets: props.userPresets };
  const onFont = useCallback((font: string) => latest.current.onChange({ ...latest.current.form, font }), []);
  const onToggleFavorite = useCallback((font: string) => latest.current.userPresets?.toggleFavoriteFont(font), []);
  const { onLoadFonts, renderFontPicker } = props;
  const pickerProps = useMemo<TextFontPickerProps>(
    () => ({ value: form.font, fonts, favoriteFonts, onChange: onFont, onReload: onLoadFonts, onToggleFavorite }),
    [form.font, fonts, favoriteFonts, onFont, onLoadFonts, onToggleFavorite],
  );
  const fontField = useMemo(
    () => (renderFontPicker ? renderFontPicker(pickerProps) : <PlainFontList {...pickerProps} />),
    [renderFontPicker, pickerProps],
  );

  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    const next = event.relatedTarget;
    if (!(next instanceof Node) || !event.currentTarget.contains(next)) onEditingChange(false);
  };

  return (
    <div className="tvk-text-tool" onFocus={() => onEditingChange(true)} onBlur={onBlur}>
      <div className="tvk-text-field">
        <label className="tvk-text-field-label" htmlFor={`${ids}-text`}>
          {t("editor.text.label")}
        </label>
        <textarea
          id={`${ids}-text`}
          className="tvk-text-area"
          placeholder={t("editor.text.placeholder")}
          value={form.text}
          onChange={(event) => set("text", event.target.value)}
        />
      </div>

      <div className="tvk-text-field">
        <span className="tvk-text-field-label">{t("editor.text.font")}</span>
        {fontField}
      </div>

      <div className="tvk-text-field">
        <label className="tvk-text-field-label" htmlFor={`${ids}-size`}>
          {t("editor.text.size")}
        </label>
        <div className="tvk-text-size">
          <input
            type="range"
            className="tvk-text-size-range"
            aria-label={t("editor.text.size")}
            min={MIN_TEXT_SIZE}
            max={MAX_TEXT_SIZE}
            value={form.size}
            onChange={(event) => set("size", clampTextSize(event.target.value))}
          />
          <SizeNumberField id={`${ids}-size`} size={form.size} onSize={(size) => set("size", size)} />
        </div>
      </div>

      <div className="tvk-text-field">
        <span className="tvk-text-field-label" id={`${ids}-orientation`}>
          {t("editor.text.orientation")}
        </span>
        <div className="tvk-text-toggles" role="group" aria-labelledby={`${ids}-orientation`}>
          {ORIENTATIONS.map((orientation) => {
            const Icon = WRITING_ICONS[orientation];
            return (
              <button
                key={orientation}
                type="button"
                className={`tvk-text-toggle${form.orientation === orientation ? " is-active" : ""}`}
                aria-pressed={form.orientation === orientation}
                data-orientation={orientation}
                onClick={() => set("orientation", orientation)}
              >
                <span className={`tvk-icon tvk-icon-writing-${orientation}`} aria-hidden="true">
                  <Icon size={16} />
                </span>
                {t(orientation === "vertical" ? "editor.text.vertical" : "editor.text.horizontal")}
              </button>
            );
          })}
        </div>
      </div>

      <div className="tvk-text-field">
        <span className="tvk-text-field-label" id={`${ids}-align`}>
          {t("editor.text.align")}
        </span>
        <div className="tvk-text-toggles" role="group" aria-labelledby={`${ids}-align`}>
          {ALIGNS.map((align) => {
            const label = t(`editor.text.align_${align}_${form.orientation}`);
            const Icon = ALIGN_ICONS[form.orientation][align];
            return (
              <button
                key={align}
                type="button"
                className={`tvk-text-toggle${form.align === align ? " is-active" : ""}`}
                aria-pressed={form.align === align}
                aria-label={label}
                title={label}
                data-align={align}
                onClick={() => set("align", align)}
              >
                <span className={`tvk-icon tvk-icon-align-${align} is-${form.orientation}`} aria-hidden="true">
                  <Icon size={16} />
                </span>
              </button>
            );
          })}
        </div>
      </div>

      <div className="tvk-text-actions">
        <Button
          className="tvk-text-insert"
          disabled={props.pageLocked}
          title={props.pageLocked ? t("editor.status.pageLocked") : undefined}
          onClick={props.onInsert}
        >
          {t(props.editingSelection ? "editor.text.update" : "editor.text.insert")}
        </Button>
        <Button
          variant="outline"
          className="tvk-text-remove"
          disabled={!props.canRemoveSelection}
          onClick={props.onRemoveSelection}
        >
          {t("editor.text.removeSelected")}
        </Button>
      </div>
    </div>
  );
}

/**
 * The number field stores the clamped size at every keystroke but shows what is typed until it
 * loses the focus: showing the clamped value at once would turn the "1" of "120" into 8.
 */
function SizeNumberField({ id, size, onSize }: { id: string; size: number; onSize: (size: number) => void }) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <input
      id={id}
      type="number"
      className="tvk-text-size-number"
      min={MIN_TEXT_SIZE}
      max={MAX_TEXT_SIZE}
      value={draft ?? String(size)}
      onChange={(event) => {
        setDraft(event.target.value);
        onSize(clampTextSize(event.target.value));
      }}
      onBlur={() => setDraft(null)}
    />
  );
}

/** A plain list of the families with a reload button, for editors without the font picker. */
function PlainFontList({ value, fonts, onChange, onReload }: TextFontPickerProps) {
  const { t } = useTranslation();
  // A layer's font that the system lacks stays choosable, so showing the list never changes it.
  const options = fonts.includes(value) ? fonts : [value, ...fonts];
  return (
    <div className="tvk-text-font">
      <select
        className="tvk-select tvk-text-font-select"
        aria-label={t("editor.text.font")}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      >
        {options.map((font) => (
          <option key={font} value={font}>
            {font}
          </option>
        ))}
      </select>
      <Button variant="outline" size="sm" className="tvk-text-font-reload" onClick={onReload}>
        {t("editor.text.reloadFonts")}
      </Button>
    </div>
  );
}
