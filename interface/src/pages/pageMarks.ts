// What a page card shows besides its own page: the cover marks and the numbered fallback name.

import type { Page } from "../document/schema";

export interface CoverMarks {
  cover: boolean;
  backCover: boolean;
}

/** The first page is the cover, the last the back cover; a lone page with a cover is only the cover. */
export function coverMarks(index: number, count: number, hasCover: boolean, hasBackCover: boolean): CoverMarks {
  const cover = hasCover && index === 0;
  const backCover = hasBackCover && index === count - 1 && !(count === 1 && hasCover);
  return { cover, backCover };
}

export function pageDisplayName(
  page: Page,
  index: number,
  t: (key: string, options?: Record<string, unknown>) => string,
): string {
  return page.name ?? t("editor.pages.pageNumber", { index: index + 1 });
}
