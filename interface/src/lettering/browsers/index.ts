// The asset browsers of the lettering, effect and bubble tools.
import type { EditorFeature } from "../../editor/assembly/editorFeatures";
import { CategoryToolPanel, SfxToolPanel } from "./AssetToolPanels";

export * from "./assetSearch";
export * from "./recentAssets";
export * from "./thumbnails";
export * from "./useAssetPicking";
export * from "./AssetCards";
export * from "./AssetGrid";
export * from "./AssetPanels";
export * from "./AssetToolPanels";

export const assetBrowsersFeature: EditorFeature = {
  name: "asset browsers",
  toolPanels: { sfx: SfxToolPanel },
  categoryBrowser: CategoryToolPanel,
};
