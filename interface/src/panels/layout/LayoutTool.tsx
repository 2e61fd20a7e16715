// The layout tool: the project's paper and gutter, a panel-count filter, and the cards of the
// built-in, pack and custom templates that apply a layout to the active page.

import { Image as ImageIcon, Trash2 } from "lucide-react";
import { useEffect, useId, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { PORTRAIT_PAPERS, basePaper, bleedSizeMm, type PortraitPaper, type PrintPreset } from "../../document/paper";
import type { RegistryTemplate } from "../../packs";
import { DEFAULT_GUTTER_MM, GUTTER_CHOICES, type GutterMm } from "../templates/templates";
import type { PanelTemplate } from "../templates/templateTypes";
import { ILLUSTRATION_CHOICE } from "../../pictures";
import {
  PANEL_COUNT_FILTERS,
  customCards,
  filterCards,
  mixedPapers,
  packCards,
  standardCards,
  type PanelCountFilter,
  type TemplateCard,
} from "./layoutCards";
import { TemplateThumbnail } from "./TemplateThumbnail";
import "../../styles/layout.css";

export interface LayoutToolProps {
  /** The page's template id, or nothing. */
  activeId: string | undefined;
  initialPaper: PrintPreset | undefined;
  initialGutterMm: GutterMm | undefined;
  /** The papers of the other pages' templates, in page order. */
  usedPapers: readonly PrintPreset[];
  locked: boolean;
  customTemplates: readonly PanelTemplate[];
  packTemplates: readonly RegistryTemplate[];
  onSelect: (templateId: string, paper: PrintPreset, gutterMm: GutterMm) => void;
  /** Asks first, then deletes; the tool only says which one. */
  onDeleteCustom: (id: string) => void;
  /** The card that puts one picture over the whole page in place of panels. */
  illustration: IllustrationCardProps;
}

export interface IllustrationCardProps {
  /** Whether the page shows such a picture now. */
  current: boolean;
  enabled: boolean;
  /** Asks for the picture. */
  onChoose: () => void;
}

/** The card before the templates that puts one picture over the whole page instead of panels. */
function IllustrationCard({ current, enabled, onChoose }: IllustrationCardProps) {
  const { t } = useTranslation();
  const hint = t(ILLUSTRATION_CHOICE.hintKey);
  return (
    <div className="tvk-template-cards">
      <div
        className={
          current ? "tvk-template-card tvk-illustration-card is-active" : "tvk-template-card tvk-illustration-card"
        }
      >
        <button
          type="button"
          className="tvk-template-card-select"
          aria-pressed={current}
          title={hint}
          disabled={!enabled}
          onClick={onChoose}
        >
          <span className="tvk-template-tile tvk-illustration-tile">
            <ImageIcon size={44} strokeWidth={1.5} aria-hidden="true" />
          </span>
          <span className="tvk-template-name">{t(ILLUSTRATION_CHOICE.labelKey)}</span>
          <span className="tvk-template-hint">{hint}</span>
        </button>
      </div>
    </div>
  );
}

interface SectionProps {
  title: string;
  cards: readonly TemplateCard[];
  activeId: string | undefined;
  onSelect: (id: string) => void;
  onDelete?: (id: string) => void;
}

function TemplateSection({ title, cards, activeId, onSelect, onDelete }: SectionProps) {
  const { t } = useTranslation();
  const headingId = useId();
  return (
    <section className="tvk-template-section" aria-labelledby={headingId}>
      <h3 id={headingId} className="tvk-template-section-title">
        {title}
      </h3>
      {cards.length === 0 ? (
        <p className="tvk-template-empty">{t("editor.template.filterEmpty")}</p>
      ) : (
        <div className="tvk-template-cards">
          {cards.map((card) => {
            const active = card.id === activeId;
            return (
              <div
                key={card.id}
                className={active ? "tvk-template-card is-active" : "tvk-template-card"}
                data-template-id={card.id}
              >
                <button
                  type="button"
                  className="tvk-template-card-select"
                  aria-pressed={active}
                  onClick={() => onSelect(card.id)}
                >
                  <span className="tvk-template-tile">
                    <TemplateThumbnail shape={card.shape} />
                  </span>
                  <span className="tvk-template-name">{card.name}</span>
                </button>
                {onDelete ? (
                  <button
                    type="button"
                    className="tvk-template-delete"
                    aria-label={t("editor.template.deleteTemplate")}
                    title={t("editor.template.deleteTemplate")}
                    onClick={() => onDelete(card.id)}
                  >
                    <Trash2 size={15} aria-hidden="true" />
                  </button>
                ) : null}
              </div>
            );
          })}
        </div>
      )}
    </section>
  );
}

export function LayoutTool(props: LayoutToolProps) {
  const {
    activeId,
    initialPaper,
    initialGutterMm,
    usedPapers,
    locked,
    customTemplates,
    packTemplates,
    onSelect,
    onDeleteCustom,
  } = props;
  const { t } = useTranslation();
  const paperId = useId();
  const gutterId = useId();
  const filterId = useId();
  const [paper, setPaper] = useState<PortraitPaper>(initialPaper ? basePaper(initialPaper) : "B5");
  const [gutterMm, setGutterMm] = useState<GutterMm>(initialGutterMm ?? DEFAULT_GUTTER_MM);
  const [filter, setFilter] = useState<PanelCountFilter>("");

  // The choices follow the active page's paper and the project's gutter when those change.
  useEffect(() => {
    if (initialPaper) setPaper(basePaper(initialPaper));
  }, [initialPaper]);
  useEffect(() => {
    if (initialGutterMm !== undefined) setGutterMm(initialGutterMm);
  }, [initialGutterMm]);

  const standard = useMemo(() => standardCards(t), [t]);
  const pack = useMemo(() => packCards(packTemplates), [packTemplates]);
  const custom = useMemo(() => customCards(customTemplates), [customTemplates]);
  const mixed = mixedPapers(usedPapers, paper);

  const select = (id: string) => {
    if (!locked) onSelect(id, paper, gutterMm);
  };

  return (
    <div className="tvk-layout-tool">
      <div className="tvk-layout-settings">
        <div className="tvk-layout-field">
          <label htmlFor={paperId}>{t("editor.template.paperLabel")}</label>
          <select
            id={paperId}
            className="tvk-select"
            value={paper}
            onChange={(event) => setPaper(event.target.value as PortraitPaper)}
          >
            {PORTRAIT_PAPERS.map((choice) => {
              const size = bleedSizeMm(choice);
              return (
                <option key={choice} value={choice}>
                  {t("editor.printExport.presetLabel", { preset: choice, width: size.width, height: size.height })}
                </option>
              );
            })}
          </select>
        </div>
        <div className="tvk-layout-field">
          <label htmlFor={gutterId}>{t("editor.template.gutterLabel")}</label>
          <select
            id={gutterId}
            className="tvk-select"
            value={String(gutterMm)}
            onChange={(event) => setGutterMm(Number(event.target.value) as GutterMm)}
          >
            {GUTTER_CHOICES.map((mm) => (
              <option key={mm} value={String(mm)}>
                {t("editor.template.gutterOption", { mm })}
              </option>
            ))}
          </select>
        </div>
        <div className="tvk-layout-field">
          <label htmlFor={filterId}>{t("editor.template.filterLabel")}</label>
          <select
            id={filterId}
            className="tvk-select"
            value={filter}
            onChange={(event) => setFilter(event.target.value as PanelCountFilter)}
          >
            <option value="">{t("editor.template.filterAll")}</option>
            {PANEL_COUNT_FILTERS.map((value) => (
              <option key={value} value={value}>
                {value === "5+"
                  ? t("editor.template.filterCountMax")
                  : t("editor.template.filterCount", { n: Number(value) })}
              </option>
            ))}
          </select>
        </div>
        {mixed.length > 0 ? (
          <p className="tvk-layout-warning" role="status">
            {t("editor.template.paperMixWarning", { presets: mixed.join(", ") })}
          </p>
        ) : null}
        {locked ? (
          <p className="tvk-layout-warning" role="status">
            {t("editor.pages.lockedBanner")}
          </p>
        ) : null}
      </div>
      <div className={locked ? "tvk-layout-sections is-locked" : "tvk-layout-sections"}>
        <IllustrationCard {...props.illustration} />
        <TemplateSection
          title={t("editor.template.standardTemplates")}
          cards={filterCards(standard, filter)}
          activeId={activeId}
          onSelect={select}
        />
        {pack.length > 0 ? (
          <TemplateSection
            title={t("editor.template.packTemplates")}
            cards={filterCards(pack, filter)}
            activeId={activeId}
            onSelect={select}
          />
        ) : null}
        {custom.length > 0 ? (
          <TemplateSection
            title={t("editor.template.myTemplates")}
            cards={filterCards(custom, filter)}
            activeId={activeId}
            onSelect={select}
            onDelete={onDeleteCustom}
          />
        ) : null}
      </div>
    </div>
  );
}
