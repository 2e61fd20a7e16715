// The editor context's members made by the pack artwork of this folder.

import type { ResolveLayerSrc } from "./useLayerSources";
import type { EffectStyleMember, SfxMember } from "./useArtworkMembers";

declare module "../../editor/context/EditorContext" {
  interface EditorContext {
    /** The effect style of the selected pack artwork. */
    effectStyle: EffectStyleMember;
    /** Layer to the image source that shows it. */
    resolveLayerSrc: ResolveLayerSrc;
    /** Commands on placed pack artwork. */
    sfx: SfxMember;
  }
}

export type { EffectStyleMember, ResolveLayerSrc, SfxMember };
