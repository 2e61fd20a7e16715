/** Set on the root element when the interface's text leaves out system-ui (see app.css). */
export const WITHOUT_SYSTEM_UI_CLASS = "tvk-without-system-ui";

// Latin letters and digits of varied widths, at a size the first screen uses anyway: a face found
// for system-ui would set them at other widths than the faces after it.
const SAMPLE = "Brindlework AaBbGgMmQqWwIijl 0123456789 %/&";
const SAMPLE_STYLE = "position:absolute;left:-10000px;top:0;visibility:hidden;white-space:nowrap;font-size:14px;";

function sampleWidth(document: Document, family: string): number {
  const span = document.createElement("span");
  span.style.cssText = SAMPLE_STYLE;
  span.style.fontFamily = family;
  span.textContent = SAMPLE;
  document.body.appendChild(span);
  const width = span.getBoundingClientRect().width;
  span.remove();
  return width;
}

/**
 * Leaves system-ui out of the interface's fonts where the web view finds no face for it. Where it is
 * missing, every new size and weight of text looks it up again before the next family, and the first
 * screen has many; where a line is set alike with and without it, nothing the user sees changes.
 */
export function leaveOutMissingSystemUi(document: Document): void {
  const root = document.documentElement;
  const fonts = getComputedStyle(root).getPropertyValue("--tvk-ui-fonts").trim();
  if (fonts === "" || !document.body) return;
  const withSystemUi = sampleWidth(document, `system-ui, ${fonts}`);
  const without = sampleWidth(document, fonts);
  root.classList.toggle(WITHOUT_SYSTEM_UI_CLASS, withSystemUi === without);
}
