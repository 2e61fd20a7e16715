import { ArrowLeft, FileArchive, Plus, Trash } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { errorText } from "../../bridge/callCommand";
import { useDragDropEvents } from "../../bridge/useDragDropEvents";
import { currentLanguage } from "../../i18n";
import { confirmAction } from "../../shared/confirmAction";
import { Button } from "../../shared/Button";
import { pickLocalized } from "../../shared/localizedText";
import type { PackManifest } from "../manifest";
import {
  choosePackZip,
  installPackFromZip,
  listBundledPackIds,
  uninstallPack,
  type PackInstallResult,
} from "../packCommands";
import { alreadyInstalledId, packErrorMessage, type PackErrorMessage } from "./packErrors";

export interface PackManagerProps {
  /** The installed packs in the host's order (core pack first). */
  packs: PackManifest[];
  /** Lists the packs again; never fails (a failure becomes the editor's start-up error). */
  onRefresh: () => Promise<void>;
  onBack: () => void;
  /** The built-in pack ids; fetched by the view when absent. */
  bundledPackIds?: string[];
}

type SuccessKey = "packs.installed" | "packs.updated" | "packs.removed";

interface SuccessMessage {
  key: SuccessKey;
  id: string;
}

/** The first dropped path that names a zip archive, whatever the case of its extension. */
function firstZipPath(paths: readonly string[]): string | undefined {
  return paths.find((path) => path.toLowerCase().endsWith(".zip"));
}

/** Without a description, a pack says how much it holds (not translated). */
function packSummary(pack: PackManifest): string {
  return `${pack.sfx.length} SFX / ${pack.colorPresets.length} color presets`;
}

/**
 * The pack manager: lists the installed packs, installs one from a zip archive (chosen in the open
 * dialog or dropped anywhere on the window), asking before it replaces a pack of the same id, and
 * removes packs after asking. Its messages live only as long as the view.
 */
export function PackManager({ packs, onRefresh, onBack, bundledPackIds }: PackManagerProps) {
  const { t } = useTranslation();
  const language = currentLanguage();
  const [busy, setBusy] = useState(false);
  const [success, setSuccess] = useState<SuccessMessage | null>(null);
  const [error, setError] = useState<PackErrorMessage | null>(null);
  const [fetchedBundledIds, setFetchedBundledIds] = useState<string[]>([]);
  const bundled = new Set(bundledPackIds ?? fetchedBundledIds);

  const idsGiven = bundledPackIds !== undefined;
  useEffect(() => {
    if (idsGiven) return;
    let open = true;
    listBundledPackIds().then(
      (ids) => {
        if (open) setFetchedBundledIds(ids);
      },
      // Without the list every pack offers removal; the host still refuses built-in ones.
      () => {},
    );
    return () => {
      open = false;
    };
  }, [idsGiven]);

  // Busy and the error line belong to every action; the last one to finish decides what is shown.
  const runAction = useCallback(async (action: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await action();
    } catch (failure) {
      setError(packErrorMessage(errorText(failure)));
    } finally {
      setBusy(false);
    }
  }, []);

  const installFromPath = useCallback(
    async (path: string) => {
      let result: PackInstallResult;
      try {
        result = await installPackFromZip(path);
      } catch (failure) {
        const id = alreadyInstalledId(errorText(failure));
        if (id === null) throw failure;
        // Declining is no failure: nothing changes and no line is shown.
        if (!(await confirmAction(t("packs.replaceConfirm", { id })))) return;
        result = await installPackFromZip(path, true);
      }
      await onRefresh();
      setSuccess({ key: result.replaced ? "packs.updated" : "packs.installed", id: result.id });
    },
    [onRefresh, t],
  );

  const addFromDialog = () =>
    runAction(async () => {
      const path = await choosePackZip();
      if (path !== null) await installFromPath(path);
    });

  const remove = async (pack: PackManifest) => {
    let confirmed: boolean;
    try {
      confirmed = await confirmAction(t("packs.removeConfirm", { name: pickLocalized(pack.name, language) }));
    } catch (failure) {
      setError(packErrorMessage(errorText(failure)));
      return;
    }
    if (!confirmed) return;
    await runAction(async () => {
      await uninstallPack(pack.id);
      await onRefresh();
      setSuccess({ key: "packs.removed", id: pack.id });
    });
  };

  // Drops are heard for as long as the view is shown, even while an action runs.
  useDragDropEvents((event) => {
    if (event.type !== "drop") return;
    const path = firstZipPath(event.paths);
    if (path !== undefined) void runAction(() => installFromPath(path));
  });

  return (
    <main className="pack-manager">
      <header className="pack-header">
        <Button variant="outline" className="tvk-btn tvk-btn-outline" onClick={onBack}>
          <ArrowLeft aria-hidden="true" />
          {t("common.back")}
        </Button>
        <div className="pack-header-text">
          <h1>{t("packs.title")}</h1>
          <p>{t("packs.description")}</p>
        </div>
        <div className="pack-header-actions">
          <Button className="tvk-btn tvk-btn-primary" onClick={() => void addFromDialog()} disabled={busy}>
            <Plus aria-hidden="true" />
            {t("packs.add")}
          </Button>
        </div>
      </header>

      {success && <p className="pack-message">{t(success.key, { id: success.id })}</p>}
      {error && (
        <p className="editor-error" role="alert">
          {t(error.key, { file: error.file })}
        </p>
      )}

      <section className="pack-drop-zone">
        <FileArchive className="pack-drop-icon" aria-hidden="true" />
        <strong>{t("packs.dropTitle")}</strong>
        <span>{t("packs.dropDescription")}</span>
      </section>

      <section className="pack-list">
        {packs.length === 0 ? (
          <p className="pack-empty">{t("packs.empty")}</p>
        ) : (
          packs.map((pack) => (
            <article key={pack.id} className="pack-item" data-pack-id={pack.id}>
              <div className="pack-item-text">
                <h2>{pickLocalized(pack.name, language)}</h2>
                <p>{pack.description ? pickLocalized(pack.description, language) : packSummary(pack)}</p>
                <code>{pack.id}</code>
              </div>
              <div className="pack-meta">
                <span className="pack-version">v{pack.version}</span>
                {bundled.has(pack.id) ? (
                  <span className="pack-built-in">{t("packs.builtIn")}</span>
                ) : (
                  <Button
                    variant="outline"
                    className="tvk-btn tvk-btn-outline"
                    onClick={() => void remove(pack)}
                    disabled={busy}
                  >
                    <Trash aria-hidden="true" />
                    {t("packs.remove")}
                  </Button>
                )}
              </div>
            </article>
          ))
        )}
      </section>
    </main>
  );
}
