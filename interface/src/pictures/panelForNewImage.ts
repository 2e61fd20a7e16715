import type { Panel } from "../document/schema";

/**
 * Which panel a newly chosen picture goes to: the selected panel when it is empty, else the first
 * empty panel, else the selected panel (its picture is replaced); null when every panel is filled
 * and none is selected.
 */
export function panelForNewImage(panels: readonly Panel[], selectedPanelId: string | null): string | null {
  const selected = panels.find((panel) => panel.id === selectedPanelId);
  if (selected && selected.imageFile === undefined) return selected.id;
  const empty = panels.find((panel) => panel.imageFile === undefined);
  return empty?.id ?? selected?.id ?? null;
}
