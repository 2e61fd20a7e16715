// The properties bar above the stage: the look of the selected text (through the text form) or of
// the selected pack artwork (through the effect style), with presets and, for text, font, writing
// direction and alignment.

import {
  AlignCenter,
  AlignLeft,
  AlignRight,
  AlignVerticalJustifyCenter,
  AlignVerticalJustifyEnd,
  AlignVerticalJustifyStart,
  type LucideIcon,
} from "lucide-react";
import { memo, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { sameGradient } from "../../document/gradient";
import type { Gradient, TextForm } from "../../document/schema";
import { shallowEqual, useCurrentEditor, useEditorValue } from "../../editor/context/EditorContext";
import type { RegistryColorPreset } from "../../packs";
import type { EffectStyle } from "../artwork/effectStyle";
import type { UserPresetsStore } from "../presets/useUserPresets";
import { Popover, PopoverContent, PopoverTrigger } from "../../shared/popover";
import { DEFAULT_FONTS } from "../text/textConstants";
import { bubbleGradientSignature } from "./bubbleGradients";
import { FontPicker } from "./FontPicker";
import { PaintPicker } from "./PaintPicker";
import { PresetsRow } from "./PresetsRow";
import {
  ASSET_OUTLINE_LIMIT,
  TEXT_OUTLINE_LIMIT,
  assetPropsStyle,
  chooseBarMode,
  effectWithProps,
  fillValueText,
  formWithProps,
  gradientCss,
  textPropsStyle,
  type BarMode,
  type PropsStyle,
} from "./propsStyle";
import "../../styles/props.css";

type Orientation = TextForm["orientation"];
type Align = TextForm["align"];
const ORIENTATIONS: readonly Orientation[] = ["vertical", "horizontal"];
const ALIGNS: readonly Align[] = ["start", "center", "end"];
const ALIGN_ICONS: Record<Orientation, Record<Align, LucideIcon>> = {
  horizontal: { start: AlignLeft, center: AlignCenter, end: AlignRight },
  vertical: { start: AlignVerticalJustifyStart, center: AlignVerticalJustifyCenter, end: AlignVerticalJustifyEnd },
};

/** Four bars, 18 x 18: columns from the right for vertical text, rows from the top for horizontal. */
export function DirectionIcon({ orientation }: { orientation: Orientation }) {
  const lengths = [18, 18, 14, 12];
  return (
    <svg
      width={18}
      height={18}
      viewBox="0 0 18 18"
      aria-hidden="true"
      className={`tvk-icon tvk-icon-writing-${orientation}`}
    >
      {lengths.map((length, i) =>
        orientation === "vertical" ? (
          <rect key={i} x={18 - 3 - i * 5} y={0} width={3} height={length} fill="currentColor" />
        ) : (
          <rect key={i} x={0} y={i * 5} width={length} height={3} fill="currentColor" />
        ),
      )}
    </svg>
  );
}

function Group({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="tvk-props-group" role="group" aria-label={label}>
      <span className="tvk-props-label">{label}</span>
      {children}
    </div>
  );
}

function MenuButton({
  title,
  icon,
  children,
  className,
}: {
  title: string;
  icon: ReactNode;
  children: (close: () => void) => ReactNode;
  className: string;
}) {
  const [open, setOpen] = useState(false);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <button type="button" className={`tvk-props-icon-button ${className}`} title={title} aria-label={title}>
          {icon}
        </button>
      </PopoverTrigger>
      <PopoverContent className="tvk-props-menu" align="start">
        {children(() => setOpen(false))}
      </PopoverContent>
    </Popover>
  );
}

/**
 * Runs the clean-up when what it would remove changes. It depends on one plain text, so a render
 * that changes nothing, or a refused change, does not run it again; and a look brought back by undo
 * is left as it is until the selection changes.
 */
function useBubbleGradientCleanup(signature: string, clear: () => void) {
  const cleaned = useRef("");
  useEffect(() => {
    if (signature === "" || signature === cleaned.current) return;
    cleaned.current = signature;
    clear();
  }, [signature, clear]);
}

export function PropertiesBar() {
  const current = useCurrentEditor();
  const { layers, editorState, selectedIds, selection, tool, registry, effectStyle, userPresets, fonts, pageLocked } =
    useEditorValue(
      ({ editor, effectStyle, selection, tool, registry, userPresets, session }) => ({
        layers: editor.page.layers,
        editorState: editor.project.editor,
        selectedIds: editor.selectedIds,
        pageLocked: editor.page.locked === true,
        selection: selection.selection,
        tool: tool.tool,
        registry,
        effectStyle: effectStyle.style,
        userPresets,
        fonts: session.fonts,
      }),
      shallowEqual,
    );
  const mode = chooseBarMode(selection, tool, layers, registry.assetCategories);
  const isText = mode.variant === "text";

  const signature =
    !isText && !mode.disabled && mode.bubbles && !pageLocked
      ? bubbleGradientSignature(layers, selectedIds, editorState)
      : "";
  const clearBubbleGradients = useCallback(() => current().editor.run("clearBubbleGradients"), [current]);
  useBubbleGradientCleanup(signature, clearBubbleGradients);

  // The bar's actions act on the latest context, so they keep their identity.
  const actions = useMemo<BarActions>(
    () => ({
      updateForm: (change) =>
        current().editor.run("updateForm", change(current().editor.getState().project.editor.form)),
      updateEffect: (style) => current().effectStyle.updateStyle(style),
      reloadFonts: () => {
        const { session } = current();
        void session.run(session.loadFonts);
      },
    }),
    [current],
  );
  const style = isText ? textPropsStyle(editorState.form) : assetPropsStyle(effectStyle);

  return (
    <PropertiesBarView
      variant={mode.variant}
      disabled={mode.disabled}
      bubbles={mode.bubbles}
      form={editorState.form}
      style={style}
      fonts={fonts}
      colorPresets={registry.colorPresets}
      userPresets={userPresets}
      actions={actions}
    />
  );
}

interface BarActions {
  /** Writes the text form made from the latest one. */
  updateForm(change: (form: TextForm) => TextForm): void;
  updateEffect(style: EffectStyle): void;
  reloadFonts(): void;
}

interface PropertiesBarViewProps {
  variant: BarMode["variant"];
  disabled: boolean;
  bubbles: boolean;
  form: TextForm;
  /** What the bar shows: the text form's look, or the selected artwork's. */
  style: PropsStyle;
  fonts: readonly string[];
  colorPresets: readonly RegistryColorPreset[];
  userPresets: UserPresetsStore;
  actions: BarActions;
}

function samePropsStyle(a: PropsStyle, b: PropsStyle): boolean {
  return (
    a.fill === b.fill &&
    sameGradient(a.gradient, b.gradient) &&
    a.outline === b.outline &&
    a.outlineWidth === b.outlineWidth &&
    a.lineJoin === b.lineJoin &&
    a.opacity === b.opacity
  );
}

/** The same form but for its text, which the bar does not show: typing leaves the bar as it is. */
function sameFormLook(a: TextForm, b: TextForm): boolean {
  if (a === b) return true;
  const keys = Object.keys(a) as (keyof TextForm)[];
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => key === "text" || Object.is(a[key], b[key]));
}

// The look shown is made anew on every render (the artwork's from the page's layers); it is
// compared by what it holds.
function sameBarProps(a: PropertiesBarViewProps, b: PropertiesBarViewProps): boolean {
  return (
    a.variant === b.variant &&
    a.disabled === b.disabled &&
    a.bubbles === b.bubbles &&
    sameFormLook(a.form, b.form) &&
    samePropsStyle(a.style, b.style) &&
    a.fonts === b.fonts &&
    a.colorPresets === b.colorPresets &&
    a.userPresets === b.userPresets &&
    a.actions === b.actions
  );
}

const PropertiesBarView = memo(function PropertiesBarView({
  variant,
  disabled,
  bubbles,
  form,
  style,
  fonts: sessionFonts,
  colorPresets,
  userPresets,
  actions,
}: PropertiesBarViewProps) {
  const { t } = useTranslation();
  const isText = variant === "text";
  const offerGradients = isText || !bubbles;

  const write = (change: Partial<PropsStyle>) => {
    const next: PropsStyle = { ...style, ...change };
    if (isText) actions.updateForm((current) => formWithProps(current, next));
    else actions.updateEffect(effectWithProps(next));
  };
  const setForm = <K extends keyof TextForm>(key: K, value: TextForm[K]) =>
    actions.updateForm((current) => ({ ...current, [key]: value }));

  const hidden = useMemo(() => new Set(userPresets.hiddenPackPresetKeys), [userPresets.hiddenPackPresetKeys]);
  const packPresets = colorPresets.filter((preset) => !hidden.has(preset.key));
  const fonts = sessionFonts.length > 0 ? sessionFonts : DEFAULT_FONTS;
  const limit = isText ? TEXT_OUTLINE_LIMIT : ASSET_OUTLINE_LIMIT;
  const fillText = fillValueText(style, t("editor.text.linearGradient"));
  const opacityPercent = Math.round(style.opacity * 100);
  const gradientPresets = {
    presets: userPresets.gradients,
    onAdd: (value: { from: string; to: string; angle: number; name?: string }) => void userPresets.addGradient(value),
    onUpdate: userPresets.updateGradient,
    onRemove: userPresets.removeGradient,
    canAdd: userPresets.canAddGradient,
  };

  return (
    <fieldset
      className="tvk-props-bar"
      role="toolbar"
      aria-label={t("editor.props.label")}
      disabled={disabled}
      data-variant={variant}
    >
      {isText ? (
        <>
          <Group label={t("editor.props.font")}>
            <FontPicker
              value={form.font}
              fonts={fonts}
              favorites={userPresets.favoriteFonts}
              onChange={(family) => setForm("font", family)}
              onReload={actions.reloadFonts}
              onToggleFavorite={(family) => void userPresets.toggleFavoriteFont(family)}
            />
          </Group>
          <span className="tvk-props-divider" />
          <Group label={t("editor.props.direction")}>
            <MenuButton
              className="tvk-props-direction"
              title={t(form.orientation === "vertical" ? "editor.text.vertical" : "editor.text.horizontal")}
              icon={<DirectionIcon orientation={form.orientation} />}
            >
              {(close) =>
                ORIENTATIONS.map((orientation) => (
                  <button
                    key={orientation}
                    type="button"
                    className="tvk-props-menu-item"
                    data-orientation={orientation}
                    aria-pressed={form.orientation === orientation}
                    onClick={() => {
                      setForm("orientation", orientation);
                      close();
                    }}
                  >
                    <DirectionIcon orientation={orientation} />
                    {t(orientation === "vertical" ? "editor.text.vertical" : "editor.text.horizontal")}
                  </button>
                ))
              }
            </MenuButton>
          </Group>
          <Group label={t("editor.props.align")}>
            <MenuButton
              className="tvk-props-align"
              title={t(`editor.text.align_${form.align}_${form.orientation}`)}
              icon={(() => {
                const Icon = ALIGN_ICONS[form.orientation][form.align];
                return <Icon size={18} aria-hidden="true" />;
              })()}
            >
              {(close) => (
                <div className="tvk-props-menu-row">
                  {ALIGNS.map((align) => {
                    const Icon = ALIGN_ICONS[form.orientation][align];
                    const label = t(`editor.text.align_${align}_${form.orientation}`);
                    return (
                      <button
                        key={align}
                        type="button"
                        className="tvk-props-icon-button"
                        data-align={align}
                        aria-label={label}
                        title={label}
                        aria-pressed={form.align === align}
                        onClick={() => {
                          setForm("align", align);
                          close();
                        }}
                      >
                        <Icon size={18} aria-hidden="true" />
                      </button>
                    );
                  })}
                </div>
              )}
            </MenuButton>
          </Group>
          <span className="tvk-props-divider" />
        </>
      ) : null}

      <Group label={t("editor.props.fill")}>
        <Popover>
          <PopoverTrigger asChild>
            <button
              type="button"
              className="tvk-props-chip tvk-props-fill"
              title={fillText}
              aria-label={`${t("editor.props.fill")}: ${fillText}`}
              style={{ background: style.gradient ? gradientCss(style.gradient) : style.fill }}
            />
          </PopoverTrigger>
          <PopoverContent className="tvk-props-fill-popover" align="start">
            {offerGradients ? (
              <PaintPicker
                solid={style.fill}
                gradient={style.gradient}
                onSolidChange={(fill) => write({ fill, gradient: undefined })}
                onGradientChange={(gradient: Gradient | undefined) => write({ gradient })}
                user={gradientPresets}
              />
            ) : (
              <input
                type="color"
                className="tvk-swatch"
                aria-label={t("editor.text.fill")}
                value={style.fill}
                onChange={(event) => write({ fill: event.target.value, gradient: undefined })}
              />
            )}
            <p className="tvk-props-note">{t("editor.props.fillValue", { value: fillText })}</p>
          </PopoverContent>
        </Popover>
      </Group>

      <Group label={t("editor.props.opacity")}>
        <input
          type="range"
          className="tvk-props-range tvk-props-opacity"
          aria-label={t("editor.props.opacity")}
          min={0}
          max={100}
          step={1}
          value={opacityPercent}
          onChange={(event) => write({ opacity: Number(event.target.value) / 100 })}
        />
        <span className="tvk-props-value">{opacityPercent}%</span>
      </Group>
      <span className="tvk-props-divider" />

      <Group label={t("editor.props.outline")}>
        <label
          className="tvk-props-chip is-outline"
          title={style.outline.toUpperCase()}
          style={{ borderColor: style.outline }}
        >
          <input
            type="color"
            className="tvk-props-outline-color"
            aria-label={t("editor.props.outlineColor")}
            value={style.outline}
            onChange={(event) => write({ outline: event.target.value })}
          />
        </label>
      </Group>
      <Group label={t("editor.props.outlineWidth")}>
        <input
          type="range"
          className="tvk-props-range tvk-props-outline-width"
          aria-label={t("editor.props.outlineWidth")}
          min={0}
          max={limit}
          step={1}
          value={Math.min(style.outlineWidth, limit)}
          onChange={(event) => write({ outlineWidth: Number(event.target.value) })}
        />
        <span className="tvk-props-value">{style.outlineWidth}px</span>
      </Group>
      <span className="tvk-props-divider" />

      <Group label={t("editor.props.presets")}>
        <PresetsRow
          presets={packPresets}
          onSelect={(fill, stroke) => write({ fill, outline: stroke, gradient: undefined })}
          onHidePack={(preset) => userPresets.hidePackPreset(preset.key)}
          user={{
            presets: userPresets.colors,
            current: { fill: style.fill, stroke: style.outline },
            onAdd: (value) => void userPresets.addColor(value),
            onUpdate: userPresets.updateColor,
            onRemove: userPresets.removeColor,
            canAdd: userPresets.canAddColor,
          }}
          gradients={
            offerGradients
              ? {
                  ...gradientPresets,
                  current: style.gradient
                    ? { from: style.gradient.from, to: style.gradient.to, angle: style.gradient.angle }
                    : undefined,
                  onSelect: (gradient) => write({ gradient }),
                }
              : undefined
          }
        />
      </Group>
    </fieldset>
  );
}, sameBarProps);
