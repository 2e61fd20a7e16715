import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";
import { leaveOutMissingSystemUi } from "./app/systemUiFont";
import { publishExportTestHandle } from "./export/testHandle";
import { initI18n, languageReady } from "./i18n";
import { publishRasterTestHandle } from "./lettering/raster/testHandle";
import { setPictureHost } from "./document/projectAssets";
import { hostPictures } from "./project-files/pictureTransfer";
import "./styles/app.css";

// The start's phases, for the start-up benchmark: every module of the entry has been evaluated here.
performance.mark("brindlework:modules-evaluated");
// Pictures made in the page go to the host as they are made; a save then only names them.
setPictureHost(hostPictures, true);
publishRasterTestHandle();
publishExportTestHandle();

function mount(): void {
  leaveOutMissingSystemUi(document);
  const root = createRoot(document.getElementById("root")!);
  flushSync(() =>
    root.render(
      <StrictMode>
        <App />
      </StrictMode>,
    ),
  );
  performance.mark("brindlework:first-render");
}

// Rendered at once, within this script: in a task of its own the first render waits for the rest
// of the page's loading work. Only a language other than Japanese waits for its table first; should
// that table fail to load, the page still comes up, in Japanese.
const i18n = initI18n();
if (i18n.hasResourceBundle(i18n.language, "translation")) mount();
else void languageReady(i18n).then(mount, mount);
