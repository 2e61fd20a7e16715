// The lettering's members of the editor context: the effect style, the layers' pictures, the
// commands on placed artwork and the user's presets.
import { useCallback } from "react";
import type { ContextMemberHooks, ContextSoFar } from "../editor/context/contextMembers";
import { useStoreNotice } from "../editor/context/storeNotice";
import { useArtworkMembers, type EffectStyleMember, type SfxMember } from "./artwork/useArtworkMembers";
import type { ResolveLayerSrc } from "./artwork/useLayerSources";
import {
  PRESETS_DAMAGED_STATUS,
  PRESETS_SAVE_FAILED_STATUS,
  PRESETS_UNREADABLE_STATUS,
  useUserPresets,
  type UserPresetsStore,
} from "./presets/useUserPresets";

declare module "../editor/context/EditorContext" {
  interface FeatureContextMembers {
    /** The effect style of the selected pack artwork, and the defaults of new assets. */
    effectStyle: EffectStyleMember;
    /** The user's colour and gradient presets, favourite fonts and hidden pack presets. */
    userPresets: UserPresetsStore;
    /** Layer to the image source that shows it: recoloured pack artwork or a stored picture. */
    resolveLayerSrc: ResolveLayerSrc;
    /** Commands on placed pack artwork. */
    sfx: SfxMember;
  }
}

const PRESETS_NOTICES = { damaged: PRESETS_DAMAGED_STATUS, unreadable: PRESETS_UNREADABLE_STATUS } as const;

function useLetteringMembers({ editor, registry, flash }: ContextSoFar) {
  const { show } = flash;
  const onSaveFailed = useCallback(() => show(PRESETS_SAVE_FAILED_STATUS), [show]);
  const userPresets = useUserPresets({ onSaveFailed });
  useStoreNotice(userPresets, PRESETS_NOTICES, editor.setStatus, flash.announce);
  const { effectStyle, resolveLayerSrc, sfx } = useArtworkMembers(editor, registry);
  return { effectStyle, userPresets, resolveLayerSrc, sfx };
}

export const letteringContextMembers: ContextMemberHooks = {
  names: ["effectStyle", "userPresets", "resolveLayerSrc", "sfx"],
  beforeStage: useLetteringMembers,
};
