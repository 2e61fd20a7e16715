// The editor context's members for pack artwork: the effect style of the selection, the asset
// commands and the layer sources.

import { useMemo } from "react";
import type { EditorStoreView } from "../../editor/store/editorStore";
import type { AssetOrientation, PackRegistry, RegistryAsset } from "../../packs";
import { SFX_INSERTED_STATUS } from "./assetCommands";
import { currentEffectStyle, type EffectStyle } from "./effectStyle";
import { useTailMethods, type TailMethods } from "../tails/useTailMethods";
import { useLayerSources, type ResolveLayerSrc } from "./useLayerSources";

export interface EffectStyleMember {
  /** The first selected asset's style, or the defaults for new assets. */
  style: EffectStyle;
  updateStyle(style: EffectStyle): void;
}

export interface SfxMember extends TailMethods {
  /** Places an asset; rejects when its artwork cannot be read, so run it through the session's `run`. */
  addSfx(asset: RegistryAsset, style: EffectStyle, orientation: AssetOrientation): Promise<void>;
}

export interface ArtworkMembers {
  effectStyle: EffectStyleMember;
  resolveLayerSrc: ResolveLayerSrc;
  sfx: SfxMember;
}

/** `editor` is the context's store view, whose `setPageStatus` flashes the page lock. */
export function useArtworkMembers(editor: EditorStoreView, registry: PackRegistry): ArtworkMembers {
  const { run, setPageStatus, project, page, selectedIds } = editor;

  const style = useMemo(
    () => currentEffectStyle(project.editor, page.layers, selectedIds),
    [project.editor, page.layers, selectedIds],
  );
  const effectStyle = useMemo(
    () => ({ style, updateStyle: (next: EffectStyle) => run("updateStyle", next) }),
    [style, run],
  );
  const tails = useTailMethods(editor, registry.assetCategories);
  const sfx = useMemo<SfxMember>(
    () => ({
      ...tails,
      async addSfx(asset, placedStyle, orientation) {
        const outcome = await run("addSfx", asset, placedStyle, orientation);
        // A full page says nothing; on a locked one the status and its flash read the lock.
        if (outcome !== "full") setPageStatus(SFX_INSERTED_STATUS);
      },
    }),
    [run, setPageStatus, tails],
  );

  const resolveLayerSrc = useLayerSources({
    layers: page.layers,
    images: editor.pageAssets.images,
    installedPackIds: registry.ids,
    assetCategories: registry.assetCategories,
  });

  return { effectStyle, resolveLayerSrc, sfx };
}
