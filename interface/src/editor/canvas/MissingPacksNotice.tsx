import { useTranslation } from "react-i18next";
import type { RequiredPack } from "../../document/schema";
import { currentLanguage } from "../../i18n";
import { Button } from "../../shared/Button";
import { pickLocalized } from "../../shared/localizedText";

export interface MissingPacksNoticeProps {
  packs: readonly RequiredPack[];
  onContinue: () => void;
}

/** Tells the author which packs of the opened project are not installed. */
export function MissingPacksNotice({ packs, onContinue }: MissingPacksNoticeProps) {
  const { t } = useTranslation();
  const language = currentLanguage();
  return (
    <div className="tvk-dialog-backdrop">
      <div className="tvk-dialog" role="dialog" aria-modal="true" aria-labelledby="missing-packs-title">
        <h2 id="missing-packs-title" className="tvk-dialog-title">
          {t("editor.missingPacks.title")}
        </h2>
        <p className="tvk-dialog-description">{t("editor.missingPacks.description")}</p>
        <ul className="tvk-missing-packs-list">
          {packs.map((pack) => (
            <li key={pack.id}>{pickLocalized(pack.name, language)}</li>
          ))}
        </ul>
        <div className="tvk-dialog-footer">
          <Button autoFocus onClick={onContinue}>
            {t("editor.missingPacks.continue")}
          </Button>
        </div>
      </div>
    </div>
  );
}
