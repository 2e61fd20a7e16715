// What the preview store costs on disk: a project of 200 pages, each with its own picture of about
// 2 MiB, opened and left alone until every page's previews are made ahead and handed over, then its
// pages manager shown (its first screen's thumbnails; backgrounds are not made ahead); and a project
// of eight different 6000 × 8000 panel pictures, each page shown.
// Prints the previews kept and their bytes beside the pictures' own.
//   node e2e/bench/preview-store-size.mjs
import { statSync } from "node:fs";
import path from "node:path";

import { EDITOR_CONTEXT, launchWithProject } from "../lib/harness.mjs";
import { previewStoreSettled, storedPreviews } from "../lib/previewStore.mjs";
import {
  columnsPng,
  noisePng,
  projectWithBackgrounds,
  projectWithPanelPictures,
} from "../lib/projectFile.mjs";

const keptBytes = (folders) =>
  storedPreviews(folders).reduce(
    (sum, name) =>
      sum +
      statSync(
        path.join(folders.cache, "org.brindlework.editor", "previews", name),
      ).size,
    0,
  );
const mib = (bytes) => (bytes / 1024 / 1024).toFixed(1);

async function measure(label, file, project, entries, visit) {
  const session = await launchWithProject({
    file,
    project,
    entries,
    timeout: 120000,
  });
  try {
    await session.setScriptTimeout(10 * 60 * 1000);
    await session.evaluate(`${EDITOR_CONTEXT} ${visit}`);
    const count = await previewStoreSettled(session.folders, {
      quietMs: 8000,
      timeout: 300000,
    });
    const pictures = entries.reduce(
      (sum, entry) => sum + entry.bytes.length,
      0,
    );
    const bytes = keptBytes(session.folders);
    const steps = new Map();
    for (const name of storedPreviews(session.folders)) {
      const step = name.split("-")[1];
      const size = statSync(
        path.join(
          session.folders.cache,
          "org.brindlework.editor",
          "previews",
          name,
        ),
      ).size;
      steps.set(step, [...(steps.get(step) ?? []), size]);
    }
    const bySteps = [...steps]
      .sort(([a], [b]) => a - b)
      .map(
        ([step, sizes]) =>
          `${step}: ${sizes.length} of ${(sizes.reduce((a, b) => a + b, 0) / sizes.length / 1024).toFixed(0)} KiB`,
      )
      .join(", ");
    console.log(
      `${label}: ${count} previews kept, ${mib(bytes)} MiB (by step: ${bySteps}), beside ${mib(pictures)} MiB of pictures`,
    );
  } finally {
    await session.close();
  }
}

const PAGES = 200;
const album = projectWithBackgrounds(PAGES);
album.editor.activePageId = "page-1";
await measure(
  `${PAGES} pages of one 836 × 836 noise picture`,
  "album.tvk",
  album,
  Array.from({ length: PAGES }, (_, i) => ({
    path: `pages/page-${i + 1}/background.png`,
    bytes: noisePng(836, 836),
  })),
  `document.querySelector(".tvk-rail-item:has(.tvk-icon-rail-pages)").click();
   await new Promise((resolve) => setTimeout(resolve, 20000));`,
);

const heavy = projectWithPanelPictures(2, 6000, 8000, (page, panel) =>
  columnsPng(6000, 8000, (x) => [
    (x * (panel + 2)) % 256,
    (x >> (page + 2)) % 256,
    50 * panel,
  ]),
);
await measure(
  "two pages of four different 6000 × 8000 pictures",
  "heavy.tvk",
  heavy.project,
  heavy.entries,
  `editor.selectPage("page-2");
   await new Promise((resolve) => setTimeout(resolve, 8000));
   editor.selectPage("page-1");`,
);
