import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { AssetKind } from "../../packs/manifest";
import type { RailTool } from "../assembly/editorFeatures";
import type { ToolId } from "./tools";

export interface ToolState {
  tool: ToolId;
  setTool: (id: ToolId) => void;
  /**
   * A mode of the chosen tool, named by the feature that owns the tool (one that selects instead of
   * drawing, say); null for the tool's plain work. Choosing a tool ends it, and so does selecting
   * artwork while a tool that stays chosen is up.
   */
  toolMode: string | null;
  setToolMode: (mode: string | null) => void;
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

/** Which tool is active, the mode it is in, and whether the tool panel is folded away. */
export function useToolState({
  clearLayerSelection,
  setSelectedPanelId,
  selectedAssetCategory,
  tools,
}: ToolStateInputs): ToolState {
  const [tool, setToolId] = useState<ToolId>(() => tools[0]?.id ?? "");
  const [toolMode, setToolMode] = useState<string | null>(null);
  const [panelCollapsed, setPanelCollapsed] = useState(false);

  const clearSelections = useCallback(() => {
    clearLayerSelection();
    setSelectedPanelId(null);
  }, [clearLayerSelection, setSelectedPanelId]);

  const setTool = useCallback(
    (id: ToolId) => {
      setToolId(id);
      setToolMode(null);
      setPanelCollapsed(false);
      if (tools.find((candidate) => candidate.id === id)?.clearsSelection) clearSelections();
    },
    [clearSelections, tools],
  );

  const togglePanel = useCallback(() => setPanelCollapsed((collapsed) => !collapsed), []);

  // Selecting placed artwork brings up the tool that made it, except while the author works in a
  // tool that must stay put, such as the layer list while rows are clicked, whose mode ends instead.
  // A change of tool alone finds the category already seen and does nothing.
  const lastCategory = useRef<AssetKind | null>(null);
  useEffect(() => {
    const previous = lastCategory.current;
    lastCategory.current = selectedAssetCategory;
    if (selectedAssetCategory === null || selectedAssetCategory === previous) return;
    if (tools.find((candidate) => candidate.id === tool)?.keptOnArtworkSelection) setToolMode(null);
    else setTool(selectedAssetCategory);
  }, [selectedAssetCategory, tool, setTool, tools]);

  return useMemo(
    () => ({ tool, setTool, toolMode, setToolMode, panelCollapsed, togglePanel }),
    [tool, setTool, toolMode, panelCollapsed, togglePanel],
  );
}
