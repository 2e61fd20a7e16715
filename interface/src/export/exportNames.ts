// The names of exported files: the zip's entry per page, and what the save dialogs propose.

import type { Page } from "../document/schema";
import type { ExportFormat } from "../rendering";

export const MAX_PAGE_NAME_UNITS = 60;

export function exportExtension(format: ExportFormat): "png" | "jpg" {
  return format === "jpeg" ? "jpg" : "png";
}

// Characters no file system takes in a name, and the control characters.
// eslint-disable-next-line no-control-regex -- the control characters are what it matches
const FORBIDDEN = /[\\/:*?<>|"\u0000-\u001f]/g;
const EDGE = /^[\s.\u3000\ufeff]+|[\s.\u3000\ufeff]+$/g;

/** The first `units` UTF-16 units of `text`, one fewer where the cut would split a surrogate pair. */
export function cutUtf16(text: string, units: number): string {
  if (text.length <= units) return text;
  const last = text.charCodeAt(units - 1);
  // A high surrogate at the end would stand alone: the host cannot take it in a name.
  return text.slice(0, last >= 0xd800 && last <= 0xdbff ? units - 1 : units);
}

/** A page name fit for a file name; the cut comes after the strip, so it may end in a space or a dot. */
export function cleanPageName(name: string): string {
  return cutUtf16(name.replace(FORBIDDEN, "").replace(EDGE, ""), MAX_PAGE_NAME_UNITS);
}

/** The k-th repeat of a name gets "-k" before its last ".". */
export function dedupeEntryNames(names: readonly string[]): string[] {
  const seen = new Map<string, number>();
  return names.map((name) => {
    const count = (seen.get(name) ?? 0) + 1;
    seen.set(name, count);
    if (count === 1) return name;
    const dot = name.lastIndexOf(".");
    return dot < 0 ? `${name}-${count}` : `${name.slice(0, dot)}-${count}${name.slice(dot)}`;
  });
}

export function exportEntryNames(pages: readonly Pick<Page, "name">[], format: ExportFormat): string[] {
  const width = Math.max(2, String(pages.length).length);
  const extension = exportExtension(format);
  return dedupeEntryNames(
    pages.map((page, index) => {
      const number = String(index + 1).padStart(width, "0");
      const part = page.name ? cleanPageName(page.name) : "";
      return `${part ? `${number}_${part}` : number}.${extension}`;
    }),
  );
}

export const DEFAULT_ZIP_STEM = "tavrinok-pages";

/** The project's file name without ".tvk", or the default stem for a project without one. */
export function exportZipStem(currentPath: string | null): string {
  if (!currentPath) return DEFAULT_ZIP_STEM;
  const last = currentPath.split(/[/\\]/).pop() ?? "";
  const stem = last.replace(/\.tvk$/i, "");
  return stem || DEFAULT_ZIP_STEM;
}
