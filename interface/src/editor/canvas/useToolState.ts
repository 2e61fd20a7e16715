import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { AssetKind } from "../../packs/manifest";
import type { RailTool } from "../assembly/editorFeatures";
import type { ToolId } from "./tools";

export interface ToolState {
  tool: ToolId;
  setTool: (id: ToolId) => void;
  /** The mosaic tool selects layers instead of painting. */
  mosaicSelectMode: boolean;
  setMosaicMode: (selectMode: boolean) => void;
  panelCollapsed: boolean;
  togglePanel: () => void;
}

export interface ToolStateInputs {
  /** Empties the layer selection; stable, like the setter below, so the tool operations keep their identity. */
  clearLayerSelection: () => void;
  setSelectedPanelId: (id: string | null) => void;
  /** The category of the single selected pack asset, if any. */
  selectedAssetCategory: AssetKind | null;
  /** The rail's tools in its order; the first is chosen at the start. */
  tools: readonly RailTool[];
}

/** Which tool is active, whether the mosaic tool selects, and whether the tool panel is folded away. */
export function useToolState({
  clearLayerSelection,
  setSelectedPanelId,
  selectedAssetCategory,
  tools,
}: ToolStateInputs): ToolState {
  const [tool, setToolId] = useState<ToolId>(() => tools[0]?.id ?? "");
  const [mosaicSelectMode, setMosaicSelectMode] = useState(false);
  const [panelCollapsed, setPanelCollapsed] = useState(false);

  const clearSelections = useCallback(() => {
    clearLayerSelection();
    setSelectedPanelId(null);
  }, [clearLayerSelection, setSelectedPanelId]);

  const setTool = useCallback(
    (id: ToolId) => {
      setToolId(id);
      setMosaicSelectMode(false);
      setPanelCollapsed(false);
      if (tools.find((candidate) => candidate.id === id)?.clearsSelection) clearSelections();
    },
    [clearSelections, tools],
  );

  const setMosaicMode = useCallback(
    (selectMode: boolean) => {
      setMosaicSelectMode(selectMode);
      if (!selectMode) clearSelections();
    },
    [clearSelections],
  );

  const togglePanel = useCallback(() => setPanelCollapsed((collapsed) => !collapsed), []);

  // Selecting placed artwork brings up the tool that made it, except while the author works in a
  // tool that must stay put, such as the layer list while rows are clicked. A change of tool alone finds the
  // category already seen and does nothing.
  const lastCategory = useRef<AssetKind | null>(null);
  useEffect(() => {
    const previous = lastCategory.current;
    lastCategory.current = selectedAssetCategory;
    if (selectedAssetCategory === null || selectedAssetCategory === previous) return;
    if (tools.find((candidate) => candidate.id === tool)?.keptOnArtworkSelection) setMosaicSelectMode(false);
    else setTool(selectedAssetCategory);
  }, [selectedAssetCategory, tool, setTool, tools]);

  return useMemo(
    () => ({ tool, setTool, mosaicSelectMode, setMosaicMode, panelCollapsed, togglePanel }),
    [tool, setTool, mosaicSelectMode, setMosaicMode, panelCollapsed, togglePanel],
  );
}
