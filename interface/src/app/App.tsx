import { Suspense, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { errorText } from "../bridge/callCommand";
import { currentLanguage } from "../i18n";
import type { PackManifest } from "../packs/manifest";
import { listInstalledPacks } from "../packs/packCommands";
import { buildPackRegistry } from "../packs/registry";
import { useAppSettingsStore } from "../settings/useAppSettingsStore";
import { afterNextPaint, deferredComponent } from "../shared/deferredComponent";
import { EditorApp } from "./EditorApp";
import { takeFirstPendingPath } from "./startup";
import { useWindowGuards } from "./windowGuards";

export type AppView = "editor" | "packs";

// Loaded after the first screen, which is the editor's.
const PackManager = deferredComponent(() =>
  import("../packs/manager/PackManager").then((module) => module.PackManager),
);

/**
 * The top of the page. It holds what outlives the editor (the settings, the pack list and its
 * registry, the path waiting to be opened, the last listing failure) and shows one view at a time:
 * leaving a view removes it with all its state.
 */
export function App() {
  const appSettings = useAppSettingsStore();
  const [view, setView] = useState<AppView>("editor");
  const [packs, setPacks] = useState<PackManifest[]>([]);
  const [requestedPath, setRequestedPath] = useState<string | null>(null);
  const [startupError, setStartupError] = useState<string | null>(null);

  // Re-renders when the language changes, so the registry's names follow it.
  useTranslation();
  const language = currentLanguage();
  const registry = useMemo(() => buildPackRegistry(packs, language), [packs, language]);

  useWindowGuards();

  useLayoutEffect(() => {
    // The page always uses the light theme, whatever the stored settings say.
    document.documentElement.setAttribute("data-theme", "light");
  }, []);

  // Only the latest listing's outcome counts when two overlap.
  const listingSeq = useRef(0);
  const refreshPacks = useCallback(async () => {
    const seq = ++listingSeq.current;
    try {
      const listed = await listInstalledPacks();
      if (seq !== listingSeq.current) return;
      setPacks(listed);
      setStartupError(null);
    } catch (failure) {
      if (seq !== listingSeq.current) return;
      setStartupError(errorText(failure));
    }
  }, []);

  // The host hands out the command-line paths only once, so a development double effect must not
  // ask twice (the second answer is empty) nor drop the first answer.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void refreshPacks();
    void takeFirstPendingPath().then((path) => {
      if (path === null) return;
      setRequestedPath(path);
      setView("editor");
    });
  }, [refreshPacks]);

  useEffect(() => afterNextPaint(() => void PackManager.preload().catch(() => {})), []);

  const openPacks = useCallback(() => setView("packs"), []);
  const backToEditor = useCallback(() => setView("editor"), []);
  const requestedPathHandled = useCallback(() => setRequestedPath(null), []);

  if (view === "packs") {
    return (
      <Suspense fallback={null}>
        <PackManager packs={packs} onRefresh={refreshPacks} onBack={backToEditor} />
      </Suspense>
    );
  }
  return (
    <EditorApp
      appSettings={appSettings}
      registry={registry}
      requestedPath={requestedPath}
      startupError={startupError}
      onRequestedPathHandled={requestedPathHandled}
      onOpenPacks={openPacks}
    />
  );
}
