import { useId, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Button } from "../shared/Button";
import {
  CANVAS_BACKGROUNDS,
  DEFAULT_GUTTERS_MM,
  DEFAULT_PAPERS,
  type AppSettings,
  type DefaultGutterMm,
} from "./appSettings";
import "../styles/settings.css";

export interface SettingsPanelProps {
  settings: AppSettings;
  onChange: (patch: Partial<AppSettings>) => void;
  hiddenPackPresetCount: number;
  onRestorePackPresets: () => void;
}

function SettingsSection({ title, children }: { title: string; children: ReactNode }) {
  const headingId = useId();
  return (
    <section className="tvk-settings-section" aria-labelledby={headingId}>
      <h3 id={headingId} className="tvk-settings-heading">
        {title}
      </h3>
      {children}
    </section>
  );
}

/** The settings tool's panel: the stage's look, the defaults of new projects and the hidden pack presets. */
export function SettingsPanel({ settings, onChange, hiddenPackPresetCount, onRestorePackPresets }: SettingsPanelProps) {
  const { t } = useTranslation();
  const colorLabelId = useId();
  return (
    <div className="tvk-settings">
      <SettingsSection title={t("editor.settings.background")}>
        <label className="tvk-settings-switch">
          <span className="tvk-settings-label">{t("editor.settings.grid")}</span>
          <input
            type="checkbox"
            role="switch"
            checked={settings.canvasGrid}
            onChange={(event) => onChange({ canvasGrid: event.target.checked })}
          />
        </label>
        <div className="tvk-settings-field">
          <span id={colorLabelId} className="tvk-settings-label">
            {t("editor.settings.color")}
          </span>
          <div className="tvk-settings-swatches" role="radiogroup" aria-labelledby={colorLabelId}>
            {CANVAS_BACKGROUNDS.map((background) => {
              const active = settings.canvasBackground === background;
              return (
                <button
                  key={background}
                  type="button"
                  role="radio"
                  aria-checked={active}
                  data-bg={background}
                  className={active ? "tvk-settings-swatch is-active" : "tvk-settings-swatch"}
                  onClick={() => onChange({ canvasBackground: background })}
                >
                  <span className="tvk-settings-swatch-chip" aria-hidden="true" />
                  <span className="tvk-settings-swatch-label">{t(`editor.settings.colors.${background}`)}</span>
                </button>
              );
            })}
          </div>
        </div>
      </SettingsSection>

      <SettingsSection title={t("editor.settings.defaults")}>
        <p className="tvk-settings-hint">{t("editor.settings.defaultsHint")}</p>
        <label className="tvk-settings-field">
          <span className="tvk-settings-label">{t("editor.settings.paper")}</span>
          <select
            className="tvk-select"
            value={settings.defaultPaper}
            onChange={(event) => {
              const paper = DEFAULT_PAPERS.find((option) => option === event.target.value);
              if (paper) onChange({ defaultPaper: paper });
            }}
          >
            {DEFAULT_PAPERS.map((paper) => (
              <option key={paper} value={paper}>
                {paper}
              </option>
            ))}
          </select>
        </label>
        <label className="tvk-settings-field">
          <span className="tvk-settings-label">{t("editor.settings.gutter")}</span>
          <select
            className="tvk-select"
            value={String(settings.defaultGutterMm)}
            onChange={(event) => {
              // The host accepts only the number: a stored "3" would be refused and silently lost.
              const gutter = DEFAULT_GUTTERS_MM.find(
                (option): option is DefaultGutterMm => String(option) === event.target.value,
              );
              if (gutter !== undefined) onChange({ defaultGutterMm: gutter });
            }}
          >
            {DEFAULT_GUTTERS_MM.map((gutter) => (
              <option key={gutter} value={String(gutter)}>
                {t("editor.template.gutterOption", { mm: gutter })}
              </option>
            ))}
          </select>
        </label>
      </SettingsSection>

      <SettingsSection title={t("editor.settings.presets")}>
        <p className="tvk-settings-hint">{t("editor.settings.presetsHint")}</p>
        <Button variant="outline" disabled={hiddenPackPresetCount === 0} onClick={onRestorePackPresets}>
          {t("editor.settings.restorePresets", { n: hiddenPackPresetCount })}
        </Button>
      </SettingsSection>
    </div>
  );
}
