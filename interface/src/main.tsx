import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";
import { publishExportTestHandle } from "./export/testHandle";
import { initI18n } from "./i18n";
import { publishRasterTestHandle } from "./lettering/raster/testHandle";
import { setPictureHost } from "./document/projectAssets";
import { hostPictures } from "./project-files/pictureTransfer";
import "./styles/app.css";

// Translations first, so the very first render is already in the stored language.
initI18n();
// Pictures made in the page go to the host as they are made; a save then only names them.
setPictureHost(hostPictures, true);
publishRasterTestHandle();
publishExportTestHandle();

// Rendered at once, within this script: in a task of its own the first render waits for the rest
// of the page's loading work.
const root = createRoot(document.getElementById("root")!);
flushSync(() =>
  root.render(
    <StrictMode>
      <App />
    </StrictMode>,
  ),
);
