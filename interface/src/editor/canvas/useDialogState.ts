import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { missingRequiredPacks, type Layer, type RequiredPack } from "../../document";
import type { PackRegistry } from "../../packs/registry";
import type { EditorStoreView } from "../store/editorStore";

export interface LayerMenuRequest {
  layerId: string;
  clientX: number;
  clientY: number;
}

export interface DialogState {
  /** The names of the features' frame overlays that are open, in the order they were opened. */
  openOverlays: readonly string[];
  openOverlay: (name: string) => void;
  closeOverlay: (name: string) => void;
  layerMenu: LayerMenuRequest | null;
  openLayerMenu: (event: { clientX: number; clientY: number }, layer: Layer) => void;
  closeLayerMenu: () => void;
  /** Required packs of the document that are not installed, in the document's order. */
  missingPacks: RequiredPack[];
  showMissingWarning: boolean;
  setShowMissingWarning: (show: boolean) => void;
}

// The store reports this once it has put an opened project in place.
const PROJECT_OPENED = "editor.status.projectOpened";

function missingKey(packs: readonly RequiredPack[]): string {
  return packs
    .map((pack) => pack.id)
    .sort()
    .join("\n");
}

export function useDialogState(editor: EditorStoreView, registry: PackRegistry): DialogState {
  const [openOverlays, setOpenOverlays] = useState<readonly string[]>([]);
  const [layerMenu, setLayerMenu] = useState<LayerMenuRequest | null>(null);
  const [showMissingWarning, setShowMissingWarning] = useState(false);

  const { project, status } = editor;
  const missingNow = useMemo(() => missingRequiredPacks(project, registry.ids), [project, registry.ids]);
  // The same list while its packs stay the same, so an edit does not make the dialogs new.
  const shownMissing = useRef(missingNow);
  if (JSON.stringify(shownMissing.current) !== JSON.stringify(missingNow)) shownMissing.current = missingNow;
  const missingPacks = shownMissing.current;

  // The notice comes up for each opened project and whenever the set of missing packs changes, but
  // not again for edits that leave that set as it was. An opened document brings both its own
  // page list and its own pack list, while an edit replaces at most the pages and a save at most
  // the pack list.
  const key = missingKey(missingPacks);
  const lastKey = useRef("");
  const lastOpened = useRef<{ packs: readonly RequiredPack[]; pages: readonly unknown[] } | null>(null);
  const { requiredPacks, pages } = project;
  useEffect(() => {
    const setChanged = key !== lastKey.current;
    lastKey.current = key;
    const seen = lastOpened.current;
    const opened =
      status === PROJECT_OPENED && (seen === null || (requiredPacks !== seen.packs && pages !== seen.pages));
    if (status === PROJECT_OPENED) lastOpened.current = { packs: requiredPacks, pages };
    if ((setChanged || opened) && key !== "") setShowMissingWarning(true);
  }, [key, status, requiredPacks, pages]);

  const { selectLayer, getState } = editor;
  const openLayerMenu = useCallback(
    (event: { clientX: number; clientY: number }, layer: Layer) => {
      // A layer of a multiple selection keeps the selection, so the menu can act on all of it.
      if (!getState().selectedIds.includes(layer.id)) selectLayer(layer.id);
      setLayerMenu({ layerId: layer.id, clientX: event.clientX, clientY: event.clientY });
    },
    [selectLayer, getState],
  );
  const closeLayerMenu = useCallback(() => setLayerMenu(null), []);
  // Opening an overlay that is already open leaves the list as it is, so nothing renders anew.
  const openOverlay = useCallback(
    (name: string) => setOpenOverlays((open) => (open.includes(name) ? open : [...open, name])),
    [],
  );
  const closeOverlay = useCallback(
    (name: string) => setOpenOverlays((open) => (open.includes(name) ? open.filter((n) => n !== name) : open)),
    [],
  );

  return useMemo(
    () => ({
      openOverlays,
      openOverlay,
      closeOverlay,
      layerMenu,
      openLayerMenu,
      closeLayerMenu,
      missingPacks,
      showMissingWarning,
      setShowMissingWarning,
    }),
    [
      openOverlays,
      openOverlay,
      closeOverlay,
      layerMenu,
      openLayerMenu,
      closeLayerMenu,
      missingPacks,
      showMissingWarning,
    ],
  );
}
