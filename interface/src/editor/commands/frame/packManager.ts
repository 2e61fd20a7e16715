// Opening the pack manager, which the application shows over the editor and hands its opener in.

import { defineContextCommand } from "../contextCommand";

export const openPackManager = defineContextCommand({
  name: "openPackManager",
  labelKey: "navigation.packs",
  run: ({ onOpenPacks }) => onOpenPacks(),
});
