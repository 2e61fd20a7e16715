import { defineCommand } from "../command";

/** Whether the first page is the front cover; absent means it is, so only false is stored. */
export const setHasCover = defineCommand({
  name: "setHasCover",
  labelKey: "editor.pages.coverToggle",
  history: "none",
  run(store, value: boolean): void {
    store.setProject((current) => {
      const { hasCover: _previous, ...rest } = current;
      if (value) return current.hasCover === undefined ? current : rest;
      return current.hasCover === false ? current : { ...rest, hasCover: false };
    });
  },
});

/** Whether the last page is the back cover; absent means it is not, so only true is stored. */
export const setHasBackCover = defineCommand({
  name: "setHasBackCover",
  labelKey: "editor.pages.backCoverToggle",
  history: "none",
  run(store, value: boolean): void {
    store.setProject((current) => {
      const { hasBackCover: _previous, ...rest } = current;
      if (value) return current.hasBackCover === true ? current : { ...rest, hasBackCover: true };
      return current.hasBackCover === undefined ? current : rest;
    });
  },
});
