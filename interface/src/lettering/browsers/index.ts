// The asset browsers of the lettering, effect and bubble tools.
import { MessageCircle, Sparkles, Zap } from "lucide-react";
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

export const assetBrowsersFeature = {
  name: "asset browsers",
  // The tour shows the lettering panel for all three.
  tools: [
    { id: "sfx", icon: Zap, rank: 10, tutorialTarget: "sfx" },
    { id: "bubble", icon: MessageCircle, rank: 20, tutorialTarget: "sfx", browsesCategory: true },
    { id: "effect", icon: Sparkles, rank: 30, tutorialTarget: "sfx", browsesCategory: true },
  ],
  toolPanels: { sfx: SfxToolPanel },
  categoryBrowser: CategoryToolPanel,
} satisfies EditorFeature;
