// Reading a picture for import (`read_image_file`, a raw reply from a worker) beside a bare raw reply
// of the same size in the same run: `read_project_entry` of a stored entry, whose bytes come from a
// zip archive on the same disk. Both end as a Blob in the page, as the editor keeps pictures.
//   node e2e/bench/image-read.bench.mjs
// Needs the program built (build/host/brindlework).
import { writeFileSync } from "node:fs";
import path from "node:path";

import { launch } from "../lib/harness.mjs";
import { writeProjectFile } from "../lib/projectFile.mjs";

const SIZES_MB = [1, 20, 100];
const ROUNDS = 5;
const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const session = await launch({
  setup: (folders) => {
    for (const mb of SIZES_MB) {
      const bytes = Buffer.alloc(mb * 1000 * 1000, mb);
      writeFileSync(path.join(folders.home, `picture-${mb}.png`), bytes);
      const project = {
        format: "tavrinok-studio",
        version: 3,
        requiredPacks: [],
        editor: {},
        pages: [
          { id: "page-1", canvas: { width: 10, height: 10 }, layers: [] },
        ],
      };
      writeProjectFile(path.join(folders.home, `entry-${mb}.tvk`), project, [
        { path: "pages/page-1/background.png", bytes },
      ]);
    }
  },
});
await session.setScriptTimeout(10 * 60 * 1000);
try {
  const timings = await session.evaluate(
    `
    const bridge = window.__brindlework;
    const call = bridge.invokeForBlob ?? bridge.invoke;
    const home = arguments[0];
    const out = {};
    for (const mb of arguments[1]) {
      const bytes = mb * 1000 * 1000;
      const image = [], entry = [];
      for (let round = 0; round < arguments[2]; round++) {
        let t = performance.now();
        const picture = await call.call(bridge, "read_image_file", { path: home + "/picture-" + mb + ".png" });
        image.push(performance.now() - t);
        if ((picture.size ?? picture.byteLength) !== bytes) throw "short picture: " + (picture.size ?? picture.byteLength);
        t = performance.now();
        const stored = await call.call(bridge, "read_project_entry", { path: home + "/entry-" + mb + ".tvk", name: "pages/page-1/background.png" });
        entry.push(performance.now() - t);
        if ((stored.size ?? stored.byteLength) !== bytes) throw "short entry";
      }
      out[mb] = { image, entry };
    }
    return out;`,
    session.folders.home,
    SIZES_MB,
    ROUNDS,
  );
  console.log("size MB   read_image_file ms   bare raw reply ms   ratio");
  for (const mb of SIZES_MB) {
    const image = median(timings[mb].image);
    const entry = median(timings[mb].entry);
    console.log(
      `${String(mb).padStart(7)}   ${image.toFixed(1).padStart(17)}   ${entry.toFixed(1).padStart(17)}   ${(image / entry).toFixed(2).padStart(5)}`,
    );
  }
} finally {
  await session.close();
}
