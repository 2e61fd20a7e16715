import { useTranslation } from "react-i18next";
import { currentLanguage } from "../i18n";
import { pickLocalized, type PackManifest } from "../packs/manifest";
import { Button } from "../shared/Button";

export interface PackManagerProps {
  packs: PackManifest[];
  /** Lists the packs again; never fails (a failure becomes the editor's start-up error). */
  onRefresh: () => Promise<void>;
  onBack: () => void;
  bundledPackIds?: string[];
}

/** The pack manager view: lists the installed packs and leads back to the editor. */
export function PackManager({ packs, onBack }: PackManagerProps) {
  const { t } = useTranslation();
  const language = currentLanguage();
  return (
    <main className="pack-manager">
      <header className="pack-manager-header">
        <Button variant="ghost" onClick={onBack}>
          {t("common.back")}
        </Button>
        <h1 className="pack-manager-title">{t("packs.title")}</h1>
      </header>
      {packs.length === 0 ? (
        <p className="pack-manager-empty">{t("packs.empty")}</p>
      ) : (
        <ul className="pack-manager-list">
          {packs.map((pack) => (
            <li key={pack.id} className="pack-manager-item" data-pack-id={pack.id}>
              <span className="pack-manager-name">{pickLocalized(pack.name, language)}</span>
              <span className="pack-manager-id">{pack.id}</span>
            </li>
          ))}
        </ul>
      )}
    </main>
  );
}
