// The asset tools' panels fed from the editor context: placing runs the asset command through the
// session's action runner, so a failure shows as the editor's action error.

import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import type { CategoryBrowserProps as FrameBrowserProps } from "../../editor/assembly/editorFeatures";
import { useCurrentEditor, useEditorValue } from "../../editor/context/EditorContext";
import { TailPickerRow } from "../tails/TailPickerRow";
import { CategoryBrowser, SearchableAssetPanel } from "./AssetPanels";
import type { AssetTab } from "./assetSearch";
import type { PlaceAsset } from "./useAssetPicking";

// Placing reads the latest style and runner when it runs and keeps its identity, so the asset grid
// does not render again with each edit.
function usePlaceAsset(): PlaceAsset {
  const current = useCurrentEditor();
  return useCallback(
    (asset, orientation) => {
      const { session, sfx, effectStyle } = current();
      void session.run(() => sfx.addSfx(asset, effectStyle.style, orientation));
    },
    [current],
  );
}

export function SfxToolPanel() {
  const registry = useEditorValue((context) => context.registry);
  const place = usePlaceAsset();
  return <SearchableAssetPanel tab="sfx" assets={registry.sfx} categories={registry.categories} place={place} />;
}

function BubbleTailRow() {
  const bubble = useEditorValue(({ selection }) =>
    selection.selection.kind === "asset" ? selection.selectedBubbleLayer : null,
  );
  const currentEditor = useCurrentEditor();
  const sfx = () => currentEditor().sfx;
  const tail = bubble?.bubbleTail;
  return (
    <TailPickerRow
      bubble={bubble ? { hasTail: tail !== undefined, shape: tail?.shape ?? "triangle" } : null}
      onShapeChange={(shape) => sfx().changeSelectedBubbleTailShape(shape)}
      onAdd={() => sfx().addSelectedBubbleTail()}
      onRemove={() => sfx().removeSelectedBubbleTail()}
    />
  );
}

export function CategoryToolPanel({ category, tutorialTarget }: FrameBrowserProps) {
  const { t } = useTranslation();
  const registry = useEditorValue((context) => context.registry);
  const place = usePlaceAsset();
  // The row reads the editor itself; its element stays the same so the browser can skip renders.
  const tailRow = useMemo(() => (category === "bubble" ? <BubbleTailRow /> : undefined), [category]);
  return (
    <CategoryBrowser
      // This browser serves only the tools of asset categories.
      tab={category as AssetTab}
      title={t(`editor.rail.${category}`)}
      tutorialTarget={tutorialTarget}
      assets={registry.sfx}
      categories={registry.categories}
      place={place}
      tailRow={tailRow}
    />
  );
}
