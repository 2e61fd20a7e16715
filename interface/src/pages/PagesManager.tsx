// The project's pages in reading order, with the binding direction and cover switches. Every
// change goes to the callbacks; the list keeps only the drag in progress and which card has the
// focus, both of which stay drawn while the rest of the list draws only what is near the view.

import { DndContext, closestCenter, type DragEndEvent, type DragStartEvent } from "@dnd-kit/core";
import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { useMemo, useState, type FocusEvent } from "react";
import { useTranslation } from "react-i18next";
import { VERTICAL_LIST_MODIFIERS, useListSortSensors } from "../shared/sortableList";
import type { Page, ReadingDirection } from "../document/schema";
import type { PageAssets } from "../document/projectAssets";
import { PageCard, type PageCardCallbacks } from "./PageCard";
import { coverMarks } from "./pageMarks";
import { usePageListWindow } from "./usePageListWindow";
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

/** The page id of the card holding `target`, if any. */
const cardPageId = (target: EventTarget | null): string | null =>
  target instanceof Element ? (target.closest<HTMLElement>(".tvk-page-card")?.dataset.pageId ?? null) : null;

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
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const [focusedId, setFocusedId] = useState<string | null>(null);
  const shown = usePageListWindow(ids, activePageId, [draggedId, focusedId]);

  const focusIn = (event: FocusEvent) => setFocusedId(cardPageId(event.target));
  const focusOut = (event: FocusEvent<HTMLOListElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setFocusedId(null);
  };
  const drop = ({ active, over }: DragEndEvent) => {
    setDraggedId(null);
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
        onDragStart={({ active }: DragStartEvent) => setDraggedId(String(active.id))}
        onDragEnd={drop}
        onDragCancel={() => setDraggedId(null)}
      >
        {/* Every page is a sortable item, drawn or not, so that a drag can end on any of them. */}
        <SortableContext items={ids} strategy={verticalListSortingStrategy}>
          <ol
            ref={shown.listRef}
            className="tvk-page-list"
            aria-label={t("editor.pages.title")}
            style={{ height: shown.height }}
            onFocus={focusIn}
            onBlur={focusOut}
          >
            {shown.cards.map(({ index, top }) => {
              const page = pages[index];
              return (
                <PageCard
                  key={page.id}
                  page={page}
                  index={index}
                  top={top}
                  count={pages.length}
                  active={page.id === activePageId}
                  assets={assetsFor(page.id)}
                  marks={coverMarks(index, pages.length, hasCover, hasBackCover)}
                  canAddPage={canAddPage}
                  onReorder={onReorder}
                  {...pageCallbacks}
                />
              );
            })}
          </ol>
        </SortableContext>
      </DndContext>
      {addButton("editor.pages.addAtEnd", pages[pages.length - 1].id)}
    </div>
  );
}
