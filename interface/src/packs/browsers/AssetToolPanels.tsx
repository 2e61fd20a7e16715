// The asset tools' panels fed from the editor context: placing runs the asset command through the
// session's action runner, so a failure shows as the editor's action error.

import { useCallback, useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import type { CategoryBrowserProps as FrameBrowserProps } from "../../editor/assembly/editorFeatures";
import { useEditor } from "../../editor/context/EditorContext";
import { TailPickerRow } from "../../lettering/tails/TailPickerRow";
import { CategoryBrowser, SearchableAssetPanel } from "./AssetPanels";
import type { PlaceAsset } from "./useAssetPicking";

// The style follows the page's layers, so it is new after every edit; placing reads the latest one
// and keeps its identity, so the asset grid does not render again with each edit.
function usePlaceAsset(): PlaceAsset {
  const { session, sfx, effectStyle } = useEditor();
  const latest = useRef({ run: session.run, addSfx: sfx.addSfx, style: effectStyle.style });
  latest.current = { run: session.run, addSfx: sfx.addSfx, style: effectStyle.style };
  return useCallback((asset, orientation) => {
    const { run, addSfx, style } = latest.current;
    void run(() => addSfx(asset, style, orientation));
  }, []);
}

export function SfxToolPanel() {
  const { registry } = useEditor();
  const place = usePlaceAsset();
  return <SearchableAssetPanel tab="sfx" assets={registry.sfx} categories={registry.categories} place={place} />;
}

function BubbleTailRow() {
  const { selection, sfx } = useEditor();
  const bubble = selection.selection.kind === "asset" ? selection.selectedBubbleLayer : null;
  const tail = bubble?.bubbleTail;
  return (
    <TailPickerRow
      bubble={bubble ? { hasTail: tail !== undefined, shape: tail?.shape ?? "triangle" } : null}
      onShapeChange={(shape) => sfx.changeSelectedBubbleTailShape(shape)}
      onAdd={() => sfx.addSelectedBubbleTail()}
      onRemove={() => sfx.removeSelectedBubbleTail()}
    />
  );
}

export function CategoryToolPanel({ category, tutorialTarget }: FrameBrowserProps) {
  const { t } = useTranslation();
  const { registry } = useEditor();
  const place = usePlaceAsset();
  // The row reads the editor itself; its element stays the same so the browser can skip renders.
  const tailRow = useMemo(() => (category === "bubble" ? <BubbleTailRow /> : undefined), [category]);
  return (
    <CategoryBrowser
      tab={category}
      title={t(`editor.rail.${category}`)}
      tutorialTarget={tutorialTarget}
      assets={registry.sfx}
      categories={registry.categories}
      place={place}
      tailRow={tailRow}
    />
  );
}
