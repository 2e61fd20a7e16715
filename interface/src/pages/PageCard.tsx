// One page of the pages list: drag grip, thumbnail, name with badges, background colour, the
// moves and the page actions. Its only own state is whether the name is being edited.

import { useSortable } from "@dnd-kit/sortable";
import { ChevronDown, Copy, GripVertical, Lock, Trash2 } from "lucide-react";
import { useRef, useState, type CSSProperties, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import type { Page } from "../document/schema";
import { commandLabelKey } from "../editor/commands/registry";
import { duplicatePage } from "./commands/duplicatePage";
import { removePage } from "./commands/removePage";
import { setPageLocked } from "./commands/setPageLocked";
import type { PageAssets } from "../document/projectAssets";
import { classNames } from "../shared/classNames";
import { IconActionButton } from "../shared/IconActionButton";
import { sortableRowTransform } from "../shared/sortableList";
import { pageDisplayName, type CoverMarks } from "./pageMarks";
import { PageThumbnail } from "./PageThumbnail";

const ICON_SIZE = 16;
const DEFAULT_BACKGROUND = "#ffffff";

export interface PageCardCallbacks {
  onSelect: (pageId: string) => void;
  onDuplicate: (pageId: string) => void;
  onRemove: (pageId: string) => void;
  onReorder: (pageId: string, index: number) => void;
  onRename: (pageId: string, name: string) => void;
  onLockedChange: (pageId: string, locked: boolean) => void;
  onBackgroundColorChange: (pageId: string, color: string | undefined) => void;
  onBackgroundColorCommit: () => void;
}

export interface PageCardProps extends PageCardCallbacks {
  page: Page;
  /** Position in the list, from 0. */
  index: number;
  /** Where the card stands in the list, in pixels from its top. */
  top: number;
  count: number;
  active: boolean;
  assets: PageAssets;
  marks: CoverMarks;
  canAddPage: boolean;
}

function NameInput({
  page,
  placeholder,
  onDone,
}: {
  page: Page;
  placeholder: string;
  onDone: (name: string | null) => void;
}) {
  const { t } = useTranslation();
  // Escape ends the edit before the blur it causes, so that blur must not rename.
  const cancelled = useRef(false);
  const keyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") event.currentTarget.blur();
    if (event.key === "Escape") {
      event.stopPropagation();
      cancelled.current = true;
      onDone(null);
    }
  };
  return (
    <input
      className="tvk-page-name-input"
      type="text"
      autoFocus
      defaultValue={page.name ?? ""}
      placeholder={placeholder}
      aria-label={t("editor.pages.rename")}
      onKeyDown={keyDown}
      onBlur={(event) => {
        if (!cancelled.current) onDone(event.currentTarget.value);
      }}
    />
  );
}

export function PageCard(props: PageCardProps) {
  const { page, index, top, count, active, assets, marks, canAddPage } = props;
  const { t } = useTranslation();
  const [renaming, setRenaming] = useState(false);
  const locked = page.locked === true;
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({
    id: page.id,
    disabled: locked,
  });
  const name = pageDisplayName(page, index, t);
  const numberedName = t("editor.pages.pageNumber", { index: index + 1 });
  const style: CSSProperties = { top, transform: sortableRowTransform(transform), transition };
  const paperKey = page.template?.printPreset;

  const startRenaming = () => {
    if (!locked) setRenaming(true);
  };
  const finishRenaming = (value: string | null) => {
    setRenaming(false);
    if (value !== null) props.onRename(page.id, value);
  };
  const moveTo = (target: number) => {
    if (target >= 0 && target < count) props.onReorder(page.id, target);
  };

  return (
    <li
      ref={setNodeRef}
      style={style}
      data-page-id={page.id}
      // Only the cards near the view are in the list: say where this one stands in the whole.
      aria-posinset={index + 1}
      aria-setsize={count}
      className={classNames("tvk-page-card", active && "is-active", locked && "is-locked", isDragging && "is-dragging")}
    >
      <button
        type="button"
        ref={setActivatorNodeRef}
        className="tvk-page-grip"
        {...attributes}
        {...listeners}
        disabled={locked}
        hidden={locked}
        title={t("editor.pages.dragHandle", { name })}
        aria-label={t("editor.pages.dragHandle", { name })}
      >
        <GripVertical size={ICON_SIZE} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="tvk-page-select"
        aria-label={name}
        aria-current={active ? "true" : undefined}
        onClick={() => props.onSelect(page.id)}
        onDoubleClick={startRenaming}
      >
        <PageThumbnail page={page} assets={assets} lockedLabel={t("editor.pages.locked")} />
      </button>
      <div className="tvk-page-body">
        {renaming ? (
          <NameInput page={page} placeholder={numberedName} onDone={finishRenaming} />
        ) : (
          <div className="tvk-page-title">
            <span
              className="tvk-page-name"
              title={t(locked ? "editor.pages.locked" : "editor.pages.renameHint")}
              onDoubleClick={startRenaming}
            >
              {name}
            </span>
            {marks.cover && <span className="tvk-page-badge is-cover">{t("editor.pages.cover")}</span>}
            {marks.backCover && <span className="tvk-page-badge is-cover">{t("editor.pages.backCover")}</span>}
            {paperKey && <span className="tvk-page-badge">{paperKey}</span>}
          </div>
        )}
        <label className="tvk-page-bg">
          <span>{t("editor.pages.backgroundColor")}</span>
          <span className="tvk-page-bg-chip">
            <input
              type="color"
              aria-label={t("editor.pages.backgroundColorFor", { name })}
              value={page.backgroundColor ?? DEFAULT_BACKGROUND}
              disabled={locked}
              onChange={(event) => props.onBackgroundColorChange(page.id, event.currentTarget.value)}
              onBlur={props.onBackgroundColorCommit}
            />
          </span>
          {page.backgroundColor !== undefined && !locked && (
            <button
              type="button"
              className="tvk-page-bg-clear"
              title={t("editor.pages.backgroundColorClear")}
              aria-label={t("editor.pages.backgroundColorClear")}
              onClick={() => props.onBackgroundColorChange(page.id, undefined)}
            >
              ×
            </button>
          )}
        </label>
      </div>
      <span className="tvk-page-arrows">
        <IconActionButton
          className="tvk-page-arrow"
          label={t("editor.pages.moveDown")}
          iconClass="tvk-icon-page-chevron"
          icon={ChevronDown}
          disabled={locked || index === count - 1}
          onClick={() => moveTo(index + 1)}
        />
        <IconActionButton
          className="tvk-page-arrow"
          label={t("editor.pages.moveUp")}
          iconClass="tvk-icon-page-chevron is-up"
          icon={ChevronDown}
          disabled={locked || index === 0}
          onClick={() => moveTo(index - 1)}
        />
      </span>
      <span className="tvk-page-actions">
        <IconActionButton
          className="tvk-page-action"
          label={t(commandLabelKey(duplicatePage, page.id) ?? "")}
          iconClass="tvk-icon-page-copy"
          icon={Copy}
          disabled={!canAddPage}
          onClick={() => props.onDuplicate(page.id)}
        />
        <IconActionButton
          className={classNames("tvk-page-action", locked && "is-on")}
          pressed={locked}
          label={t(commandLabelKey(setPageLocked, page.id, !locked) ?? "")}
          iconClass="tvk-icon-page-lock"
          icon={Lock}
          onClick={() => props.onLockedChange(page.id, !locked)}
        />
        <IconActionButton
          className="tvk-page-action is-danger"
          label={t(commandLabelKey(removePage, page.id) ?? "")}
          title={t(locked ? "editor.pages.locked" : (commandLabelKey(removePage, page.id) ?? ""))}
          iconClass="tvk-icon-page-trash"
          icon={Trash2}
          disabled={locked || count === 1}
          onClick={() => props.onRemove(page.id)}
        />
      </span>
    </li>
  );
}
