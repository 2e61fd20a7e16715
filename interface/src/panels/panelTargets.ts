// The panels as targets of what is dragged onto the page: the panel a dragged file would land in,
// the lookup a drop makes, and whether another panel could take a copy of a picture.
import { useCallback, useMemo } from "react";
import type { PagePoint } from "../document/paper";
import type { Page } from "../document/schema";
import type { StageContextSoFar } from "../editor/context/contextMembers";
import { findPanelAt } from "./panelHitTest";

export interface PanelTargets {
  /** The panel under a file being dragged over the page, if any. */
  dragPanelId: string | null;
  /** The panel under a page point on the active page as it is now. */
  panelAtPoint: (point: PagePoint) => string | null;
  /** Some panel other than the selected one is still without a picture. */
  canCopyPanel: boolean;
}

declare module "../editor/context/EditorContext" {
  interface FeatureContextMembers {
    panelTargets: PanelTargets;
  }
}

export function panelIdAt(page: Pick<Page, "template">, point: PagePoint): string | null {
  const panels = page.template?.panels;
  return panels ? (findPanelAt(panels, point)?.id ?? null) : null;
}

export interface PanelTargetsInputs {
  editor: StageContextSoFar["editor"];
  canvas: Pick<StageContextSoFar["canvas"], "dropPoint">;
  selection: Pick<StageContextSoFar["selection"], "selectedPanelId">;
}

export function usePanelTargets({ editor, canvas, selection }: PanelTargetsInputs): { panelTargets: PanelTargets } {
  const { page, pageAssets, getState } = editor;
  const panelAtPoint = useCallback((point: PagePoint) => panelIdAt(getState().page, point), [getState]);
  const { dropPoint } = canvas;
  const dragPanelId = dropPoint ? panelIdAt(page, dropPoint) : null;
  const { selectedPanelId } = selection;
  const canCopyPanel = (page.template?.panels ?? []).some(
    (panel) => panel.id !== selectedPanelId && panel.imageFile === undefined && !pageAssets.images.has(panel.id),
  );
  const panelTargets = useMemo(
    () => ({ dragPanelId, panelAtPoint, canCopyPanel }),
    [dragPanelId, panelAtPoint, canCopyPanel],
  );
  return { panelTargets };
}
