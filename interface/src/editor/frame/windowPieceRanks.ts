// The ranks of the frame's own pieces over the whole window, in stacking order: the features' pieces
// go under them at a lower rank, over them at a higher one.
export const WINDOW_PIECE_RANKS = {
  loadingOverlays: 200,
  flash: 300,
  layerMenu: 400,
  dialogs: 500,
  missingPacksNotice: 700,
} as const;
