// Outcome keys of the "editor.status" group that the store reports.

export const STATUS = {
  ready: "editor.status.ready",
  pageLocked: "editor.status.pageLocked",
  pageUnlocked: "editor.status.pageUnlocked",
  pageAdded: "editor.status.pageAdded",
  pageDuplicated: "editor.status.pageDuplicated",
  pageRemoved: "editor.status.pageRemoved",
  pageLimitReached: "editor.status.pageLimitReached",
  pageCleared: "editor.status.pageCleared",
  layerLocked: "editor.status.layerLocked",
  layerRemoved: "editor.status.layerRemoved",
  projectOpened: "editor.status.projectOpened",
  projectSaved: "editor.status.projectSaved",
  newProject: "editor.status.newProject",
} as const;
