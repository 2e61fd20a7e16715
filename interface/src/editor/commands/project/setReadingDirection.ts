import type { ReadingDirection } from "../../../document/schema";
import { defineCommand } from "../command";

export const setReadingDirection = defineCommand({
  name: "setReadingDirection",
  labelKey: "editor.canvas.readingDirection",
  history: "none",
  run(store, direction: ReadingDirection): void {
    store.setProject((current) =>
      current.readingDirection === direction ? current : { ...current, readingDirection: direction },
    );
  },
});
