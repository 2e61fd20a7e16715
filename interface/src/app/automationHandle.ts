// In a window driven by automation (WebDriver sets `navigator.webdriver`), and only there, the page
// publishes a small handle for the end-to-end tests: the pieces they must run inside the web view
// itself, such as the raster drawers. A user's window never gets it.

import { drawTextLayer, loadVerticalFontFace } from "../lettering/raster";

export interface AutomationHandle {
  lettering: {
    drawTextLayer: typeof drawTextLayer;
    loadVerticalFontFace: typeof loadVerticalFontFace;
  };
}

declare global {
  interface Window {
    __brindleworkTest?: AutomationHandle;
  }
}

export function publishAutomationHandle(): void {
  if (typeof navigator === "undefined" || navigator.webdriver !== true) return;
  window.__brindleworkTest = { lettering: { drawTextLayer, loadVerticalFontFace } };
}
