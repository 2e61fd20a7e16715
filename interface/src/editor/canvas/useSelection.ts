import { useEffect, useMemo, useState, useSyncExternalStore } from "react";
import type { ImageLayer, TextLayer } from "../../document/schema";
import type { AssetKind } from "../../packs/manifest";
import type { PackRegistry } from "../../packs/registry";
import type { EditorStoreView } from "../store/editorStore";
import { categoryLookup, summarizeSelection, type SelectionSummary } from "./selectionSummary";

export interface SelectionController {
  /** The selected template panel, kept apart from the layer selection. */
  selectedPanelId: string | null;
  setSelectedPanelId: (id: string | null) => void;
  /** The selected panel as it is at the call, for work that runs later; stable for the editor's life. */
  currentPanelId: () => string | null;
  /** The single selected layer when it is an unlocked text layer. */
  selectedTextLayer: TextLayer | null;
  /** The category of the single selected layer's pack artwork, locked or not. */
  selectedAssetCategory: AssetKind | null;
  selectedBubbleLayer: ImageLayer | null;
  selectedSfxLayer: ImageLayer | null;
  selectedSfxHasHorizontal: boolean;
  selection: SelectionSummary;
}

/** The panel selection, kept where both a render and a command running later read it. */
function panelSelection() {
  let selected: string | null = null;
  const listeners = new Set<() => void>();
  return {
    current: () => selected,
    select: (id: string | null) => {
      if (id === selected) return;
      selected = id;
      for (const listener of [...listeners]) listener();
    },
    subscribe: (listener: () => void) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}

export function useSelection(editor: EditorStoreView, registry: PackRegistry): SelectionController {
  const [panel] = useState(panelSelection);
  const selectedPanelId = useSyncExternalStore(panel.subscribe, panel.current);
  const { select: setSelectedPanelId, current: currentPanelId } = panel;
  const { selected, selectedId, selectedIds, page } = editor;

  // A layer chosen alone takes over from the panel.
  useEffect(() => {
    if (selectedId !== null) setSelectedPanelId(null);
  }, [selectedId, setSelectedPanelId]);

  const categoryOf = useMemo(() => categoryLookup(registry.assetCategories), [registry.assetCategories]);

  return useMemo(() => {
    const selectedTextLayer = selected?.type === "text" && !selected.locked ? selected : null;
    const artwork = selected?.type === "image" && selected.svgSource !== undefined ? selected : null;
    const selectedAssetCategory = (artwork && categoryOf(artwork)) ?? null;
    const unlockedArtwork = artwork && !artwork.locked ? artwork : null;
    const selectedBubbleLayer = selectedAssetCategory === "bubble" ? unlockedArtwork : null;
    const selectedSfxLayer = selectedAssetCategory === "sfx" ? unlockedArtwork : null;
    const selectedSfxHasHorizontal =
      selectedSfxLayer !== null &&
      registry.sfx.some((asset) => asset.key === selectedSfxLayer.svgSource && asset.hasHorizontal);
    return {
      selectedPanelId,
      setSelectedPanelId,
      currentPanelId,
      selectedTextLayer,
      selectedAssetCategory,
      selectedBubbleLayer,
      selectedSfxLayer,
      selectedSfxHasHorizontal,
      selection: summarizeSelection(page.layers, selectedIds, selectedPanelId, categoryOf),
    };
  }, [
    selected,
    selectedIds,
    page.layers,
    selectedPanelId,
    setSelectedPanelId,
    currentPanelId,
    categoryOf,
    registry.sfx,
  ]);
}
