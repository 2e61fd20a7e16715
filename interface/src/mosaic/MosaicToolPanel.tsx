// The mosaic tool's panel: the sub-tools (pressing the active one again switches to select mode),
// the size, the filter type with its setting, clearing the page's mosaic, and a live hint.

import { Brush, Eraser, RectangleHorizontal, type LucideIcon } from "lucide-react";
import { useId } from "react";
import { useTranslation } from "react-i18next";
import "../styles/mosaic.css";
import { shallowEqual, useEditorValue } from "../editor/context/EditorContext";
import type { MosaicType } from "./mosaicFilters";
import { classNames } from "../shared/classNames";
import {
  BLOCK_SIZE,
  BLUR_STRENGTH,
  BRUSH_SIZE,
  MOSAIC_SUB_TOOLS,
  NORI_SIZE,
  blurStrengthLabel,
  type MosaicSubTool,
} from "./mosaicLimits";

const SUB_TOOL_ICONS: Record<MosaicSubTool, LucideIcon> = { brush: Brush, eraser: Eraser, nori: RectangleHorizontal };
const TYPES: readonly MosaicType[] = ["block", "black", "white", "blur"];

interface SliderProps {
  label: string;
  value: number;
  min: number;
  max: number;
  readout: string;
  onChange: (value: number) => void;
}

function Slider({ label, value, min, max, readout, onChange }: SliderProps) {
  const id = useId();
  return (
    <div className="tvk-mosaic-field">
      <label className="tvk-mosaic-label" htmlFor={id}>
        <span>{label}</span>
        <output className="tvk-mosaic-readout" htmlFor={id}>
          {readout}
        </output>
      </label>
      <input
        id={id}
        type="range"
        min={min}
        max={max}
        step={1}
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
      />
    </div>
  );
}

export function MosaicToolPanel() {
  const { t } = useTranslation();
  const { mosaic, mosaicPainting, pageLocked } = useEditorValue(
    ({ mosaic, mosaicPainting, editor }) => ({
      mosaic,
      mosaicPainting,
      pageLocked: editor.page.locked === true,
    }),
    shallowEqual,
  );
  const { selectMode, setSelectMode } = mosaic;
  const toolLabelId = useId();
  const typeLabelId = useId();

  const pressSubTool = (subTool: MosaicSubTool) => {
    if (!selectMode && subTool === mosaic.tool) {
      setSelectMode(true);
      return;
    }
    mosaic.setTool(subTool);
    setSelectMode(false);
  };

  const { settings } = mosaic;
  const hint = selectMode
    ? "editor.mosaic.selectHint"
    : !mosaicPainting || pageLocked
      ? "editor.mosaic.paused"
      : mosaic.groundPending
        ? "editor.mosaic.rendering"
        : "editor.mosaic.hint";

  return (
    <div className="tvk-mosaic-tool">
      <div className="tvk-mosaic-field">
        <span id={toolLabelId} className="tvk-mosaic-label">
          {t("editor.mosaic.tool")}
        </span>
        <div className="tvk-mosaic-segments" role="group" aria-labelledby={toolLabelId}>
          {MOSAIC_SUB_TOOLS.map((subTool) => {
            const Icon = SUB_TOOL_ICONS[subTool];
            const pressed = !selectMode && mosaic.tool === subTool;
            return (
              <button
                key={subTool}
                type="button"
                className={classNames("tvk-mosaic-segment", pressed && "is-active")}
                aria-pressed={pressed}
                title={t("editor.mosaic.toolToggleHint")}
                data-sub-tool={subTool}
                onClick={() => pressSubTool(subTool)}
              >
                <Icon size={16} aria-hidden="true" />
                <span>{t(`editor.mosaic.${subTool}`)}</span>
              </button>
            );
          })}
        </div>
      </div>

      {selectMode ? null : mosaic.tool === "nori" ? (
        <Slider
          label={t("editor.mosaic.noriSize")}
          value={mosaic.noriSize}
          min={NORI_SIZE.min}
          max={NORI_SIZE.max}
          readout={`${mosaic.noriSize}px`}
          onChange={mosaic.setNoriSize}
        />
      ) : (
        <Slider
          label={t("editor.mosaic.brushSize")}
          value={mosaic.brushSize}
          min={BRUSH_SIZE.min}
          max={BRUSH_SIZE.max}
          readout={`${mosaic.brushSize}px`}
          onChange={mosaic.setBrushSize}
        />
      )}

      {!selectMode && mosaic.tool === "brush" ? (
        <>
          <div className="tvk-mosaic-field">
            <span id={typeLabelId} className="tvk-mosaic-label">
              {t("editor.mosaic.type")}
            </span>
            <div className="tvk-mosaic-types" role="group" aria-labelledby={typeLabelId}>
              {TYPES.map((type) => (
                <button
                  key={type}
                  type="button"
                  className={classNames("tvk-mosaic-type", settings.type === type && "is-active")}
                  aria-pressed={settings.type === type}
                  data-type={type}
                  onClick={() => mosaic.updateSettings({ type })}
                >
                  {t(`editor.mosaic.types.${type}`)}
                </button>
              ))}
            </div>
          </div>
          {settings.type === "block" ? (
            <Slider
              label={t("editor.mosaic.blockSize")}
              value={settings.blockSize}
              min={BLOCK_SIZE.min}
              max={BLOCK_SIZE.max}
              readout={`${settings.blockSize}px`}
              onChange={(blockSize) => mosaic.updateSettings({ blockSize })}
            />
          ) : null}
          {settings.type === "blur" ? (
            <Slider
              label={t("editor.mosaic.blurStrength")}
              value={settings.blurStrength}
              min={BLUR_STRENGTH.min}
              max={BLUR_STRENGTH.max}
              readout={`${t(`editor.mosaic.strength.${blurStrengthLabel(settings.blurStrength)}`)} (${settings.blurStrength})`}
              onChange={(blurStrength) => mosaic.updateSettings({ blurStrength })}
            />
          ) : null}
        </>
      ) : null}

      <button type="button" className="tvk-mosaic-clear" disabled={!mosaic.canClear} onClick={mosaic.clear}>
        {t("editor.mosaic.clear")}
      </button>

      <p className="tvk-mosaic-hint" aria-live="polite">
        {t(hint)}
      </p>
    </div>
  );
}
