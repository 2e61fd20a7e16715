// What the alert above the stage says when an editor action fails.

import type { TFunction } from "i18next";
import { errorText } from "../../bridge/callCommand";
import { ProjectFileTooNewError } from "../../document";

/** Host failures that name a size limit, in the order they are looked for; the entry name is not shown. */
const LIMIT_ERRORS: ReadonlyArray<readonly [key: string, hostText: string]> = [
  ["tooManyEntries", "too many archive entries"],
  ["archiveTooLarge", "archive content is too large"],
  ["entryTooLarge", "entry is too large"],
];

export function actionErrorMessage(failure: unknown, t: TFunction): string {
  if (failure instanceof ProjectFileTooNewError) {
    return t("editor.errors.fileTooNew", {
      fileVersion: failure.fileVersion,
      supportedVersion: failure.supportedVersion,
    });
  }
  const text = errorText(failure);
  for (const [key, hostText] of LIMIT_ERRORS) {
    if (text.includes(hostText)) return t(`editor.errors.${key}`);
  }
  return text;
}
