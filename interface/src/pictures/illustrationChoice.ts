// The choice of one picture over the whole page in place of panels, as the layout tool offers it
// before the templates: its texts, when it is offered, when it is the page's current choice, and
// when choosing it must ask first.

import type { Page } from "../document/schema";
import type { PageAssets } from "../document/projectAssets";

export const ILLUSTRATION_CHOICE = {
  labelKey: "editor.template.illustration",
  hintKey: "editor.template.illustrationHint",
  enabled: (page: Pick<Page, "locked">) => page.locked !== true,
  current: (page: Pick<Page, "template" | "backgroundFile">) =>
    page.template === undefined && page.backgroundFile !== undefined,
} as const;

/**
 * Whether the page holds what an illustration would shift or drop: layers (which keep their canvas
 * pixels on a canvas of another size), the illustration, or pictures in its panels.
 */
export function pageHoldsPictures(
  page: Pick<Page, "layers" | "template">,
  assets: Pick<PageAssets, "background">,
): boolean {
  return (
    page.layers.length > 0 ||
    assets.background !== null ||
    (page.template?.panels.some((panel) => panel.imageFile !== undefined) ?? false)
  );
}
