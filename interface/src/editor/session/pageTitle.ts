import type { TFunction } from "i18next";
import { fileNameOf } from "../frame/fileName";

/** "vol1.tvk — Brindlework" for an open file; the product title for an untitled project. */
export function projectPageTitle(path: string | null, t: TFunction): string {
  if (!path) return t("app.productTitle");
  return `${fileNameOf(path, "")} — ${t("app.name")}`;
}
