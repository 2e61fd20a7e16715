// The project's pages in reading order, with the binding direction and cover switches. Every
// change goes to the callbacks; the list keeps only the drag in progress.

import { DndContext, closestCenter, type DragEndEvent } from "@dnd-kit/core";
import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { VERTICAL_LIST_MODIFIERS, useListSortSensors } from "../shared/sortableList";
import type { Page, ReadingDirection } from "../document/schema";
import type { PageAssets } from "../editor/store/projectAssets";
import { PageCard, type PageCardCallbacks } from "./PageCard";
import { coverMarks } from "./pageMarks";
import "../styles/pages.css";

export interface PagesManagerProps extends PageCardCallbacks {
  pages: readonly Page[];
  activePageId: string;
  assetsFor: (pageId: string) => PageAssets;
  readingDirection: ReadingDirection;
  onReadingDirectionChange: (direction: ReadingDirection) => void;
  hasCover: boolean;
  onHasCoverChange: (value: boolean) => void;
  hasBackCover: boolean;
  onHasBackCoverChange: (value: boolean) => void;
  canAddPage: boolean;
  onAdd: (position: "start" | string) => void;
}

const READING_DIRECTIONS: readonly ReadingDirection[] = ["rtl", "ltr"];

function Switch({
  checked,
  onChange,
  label,
  hint,
}: {
  checked: boolean;
  onChange: (value: boolean) => void;
  label: string;
  hint: string;
}) {
  return (
    <label className="tvk-page-toggle" title={hint}>
      <input
        type="checkbox"
        role="switch"
        checked={checked}
        aria-label={label}
        onChange={(event) => onChange(event.currentTarget.checked)}
      />
      <span>{label}</span>
    </label>
  );
}

export function PagesManager(props: PagesManagerProps) {
  const {
    pages,
    activePageId,
    assetsFor,
    readingDirection,
    hasCover,
    hasBackCover,
    canAddPage,
    onAdd,
    onReorder,
    ...cardCallbacks
  } = props;
  const { t } = useTranslation();
  const sensors = useListSortSensors();
  const ids = useMemo(() => pages.map((page) => page.id), [pages]);
  const { onReadingDirectionChange, onHasCoverChange, onHasBackCoverChange, ...pageCallbacks } = cardCallbacks;

  const drop = ({ active, over }: DragEndEvent) => {
    if (!over || over.id === active.id) return;
    const index = ids.indexOf(String(over.id));
    if (index >= 0) onReorder(String(active.id), index);
  };

  const addButton = (labelKey: string, position: string) => (
    <button
      type="button"
      className="tvk-page-add"
      disabled={!canAddPage}
      title={canAddPage ? undefined : t("editor.pages.limitReached")}
      onClick={() => onAdd(position)}
    >
      {`+\u3000${t(labelKey)}`}
    </button>
  );

  return (
    <div className="tvk-page-manager">
      <div className="tvk-page-toggles">
        <label className="tvk-page-direction">
          <span>{t("editor.canvas.readingDirection")}</span>
          <select
            className="tvk-select"
            value={readingDirection}
            aria-label={t("editor.canvas.readingDirection")}
            title={t("editor.canvas.readingDirectionHint")}
            onChange={(event) => onReadingDirectionChange(event.currentTarget.value as ReadingDirection)}
          >
            {READING_DIRECTIONS.map((direction) => (
              <option key={direction} value={direction}>
                {t(`editor.canvas.${direction}`)}
              </option>
            ))}
          </select>
        </label>
        <Switch
          checked={hasCover}
          onChange={onHasCoverChange}
          label={t("editor.pages.coverToggle")}
          hint={t("editor.pages.coverHint")}
        />
        <Switch
          checked={hasBackCover}
          onChange={onHasBackCoverChange}
          label={t("editor.pages.backCoverToggle")}
          hint={t("editor.pages.backCoverHint")}
        />
      </div>
      {addButton("editor.pages.addAtStart", "start")}
      <DndContext
        sensors={sensors}
        collisionDetection={closestCenter}
        modifiers={VERTICAL_LIST_MODIFIERS}
        onDragEnd={drop}
      >
        <SortableContext items={ids} strategy={verticalListSortingStrategy}>
          <ol className="tvk-page-list" aria-label={t("editor.pages.title")}>
            {pages.map((page, index) => (
              <PageCard
                key={page.id}
                page={page}
                index={index}
                count={pages.length}
                active={page.id === activePageId}
                assets={assetsFor(page.id)}
                marks={coverMarks(index, pages.length, hasCover, hasBackCover)}
                canAddPage={canAddPage}
                onReorder={onReorder}
                {...pageCallbacks}
              />
            ))}
          </ol>
        </SortableContext>
      </DndContext>
      {addButton("editor.pages.addAtEnd", pages[pages.length - 1].id)}
    </div>
  );
}
