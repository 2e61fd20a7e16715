// One page of the pages list: drag grip, thumbnail, name with badges, background colour, the
// moves and the page actions. Its only own state is whether the name is being edited.

import { useSortable } from "@dnd-kit/sortable";
import { ChevronDown, Copy, GripVertical, Lock, Trash2 } from "lucide-react";
import { useRef, useState, type CSSProperties, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import type { Page } from "../../document/schema";
import type { PageAssets } from "../store/projectAssets";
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
  count: number;
  active: boolean;
  assets: PageAssets;
  marks: CoverMarks;
  canAddPage: boolean;
}

function translate(transform: { x: number; y: number } | null): string | undefined {
  return transform ? `translate3d(${Math.round(transform.x)}px, ${Math.round(transform.y)}px, 0)` : undefined;
}

function classes(...names: (string | false)[]): string {
  return names.filter(Boolean).join(" ");
}

function NameInput({ page, placeholder, onDone }: { page: Page; placeholder: string; onDone: (name: string | null) => void }) {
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
  const { page, index, count, active, assets, marks, canAddPage } = props;
  const { t } = useTranslation();
  const [renaming, setRenaming] = useState(false);
  const locked = page.locked === true;
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({
    id: page.id,
    disabled: locked,
  });
  const name = pageDisplayName(page, index, t);
  const numberedName = t("editor.pages.pageNumber", { index: index + 1 });
  const style: CSSProperties = { transform: translate(transform), transition };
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
      className={classes("tvk-page-card", active && "is-active", locked && "is-locked", isDragging && "is-dragging")}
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
        <button
          type="button"
          className="tvk-page-arrow"
          title={t("editor.pages.moveDown")}
          aria-label={t("editor.pages.moveDown")}
          disabled={locked || index === count - 1}
          onClick={() => moveTo(index + 1)}
        >
          <span className="tvk-icon tvk-icon-page-chevron" aria-hidden="true">
            <ChevronDown size={ICON_SIZE} />
          </span>
        </button>
        <button
          type="button"
          className="tvk-page-arrow"
          title={t("editor.pages.moveUp")}
          aria-label={t("editor.pages.moveUp")}
          disabled={locked || index === 0}
          onClick={() => moveTo(index - 1)}
        >
          <span className="tvk-icon tvk-icon-page-chevron is-up" aria-hidden="true">
            <ChevronDown size={ICON_SIZE} />
          </span>
        </button>
      </span>
      <span className="tvk-page-actions">
        <button
          type="button"
          className="tvk-page-action"
          title={t("editor.pages.duplicate")}
          aria-label={t("editor.pages.duplicate")}
          disabled={!canAddPage}
          onClick={() => props.onDuplicate(page.id)}
        >
          <span className="tvk-icon tvk-icon-page-copy" aria-hidden="true">
            <Copy size={ICON_SIZE} />
          </span>
        </button>
        <button
          type="button"
          className={classes("tvk-page-action", locked && "is-on")}
          aria-pressed={locked}
          title={t(locked ? "editor.pages.unlock" : "editor.pages.lock")}
          aria-label={t(locked ? "editor.pages.unlock" : "editor.pages.lock")}
          onClick={() => props.onLockedChange(page.id, !locked)}
        >
          <span className="tvk-icon tvk-icon-page-lock" aria-hidden="true">
            <Lock size={ICON_SIZE} />
          </span>
        </button>
        <button
          type="button"
          className="tvk-page-action is-danger"
          title={t(locked ? "editor.pages.locked" : "editor.pages.remove")}
          aria-label={t("editor.pages.remove")}
          disabled={locked || count === 1}
          onClick={() => props.onRemove(page.id)}
        >
          <span className="tvk-icon tvk-icon-page-trash" aria-hidden="true">
            <Trash2 size={ICON_SIZE} />
          </span>
        </button>
      </span>
    </li>
  );
}
