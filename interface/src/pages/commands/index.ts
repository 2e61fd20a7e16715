// The page commands: clearing the active page and the project's list of pages.
import { addPage } from "./addPage";
import { clearPage } from "./clearPage";
import { duplicatePage } from "./duplicatePage";
import { removePage } from "./removePage";
import { renamePage } from "./renamePage";
import { reorderPage } from "./reorderPage";
import { selectPage } from "./selectPage";
import { setPageBackgroundColor } from "./setPageBackgroundColor";
import { setPageLocked } from "./setPageLocked";
import { stepPage } from "./stepPage";

export const PAGE_COMMANDS = [
  clearPage,
  selectPage,
  stepPage,
  addPage,
  duplicatePage,
  removePage,
  reorderPage,
  renamePage,
  setPageBackgroundColor,
  setPageLocked,
] as const;
