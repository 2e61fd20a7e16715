import { useEffect, useState } from "react";
import { spotlightRect, type SpotlightRect, type ViewportSize } from "./tutorialGeometry";

export interface Spotlight {
  rect: SpotlightRect;
  /** The window's size when the rectangle was measured, for placing the popover beside it. */
  viewport: ViewportSize;
}

function sameSpotlight(a: Spotlight | null, b: Spotlight) {
  return (
    !!a &&
    a.rect.left === b.rect.left &&
    a.rect.top === b.rect.top &&
    a.rect.right === b.rect.right &&
    a.rect.bottom === b.rect.bottom &&
    a.viewport.width === b.viewport.width &&
    a.viewport.height === b.viewport.height
  );
}

/**
 * Follows the element that carries `data-tutorial-target` = `target`, marking it active while it is
 * followed. Null while no such element exists: the step then has no spotlight.
 */
export function useTutorialSpotlight(target: string): Spotlight | null {
  const [spotlight, setSpotlight] = useState<Spotlight | null>(null);

  useEffect(() => {
    const element = document.querySelector<HTMLElement>(`[data-tutorial-target="${target}"]`);
    if (!element) {
      setSpotlight(null);
      return undefined;
    }
    element.scrollIntoView?.({ block: "nearest", inline: "nearest" });
    element.setAttribute("data-tutorial-active", "true");

    const measure = () => {
      const viewport = { width: window.innerWidth, height: window.innerHeight };
      const next = { rect: spotlightRect(element.getBoundingClientRect(), viewport), viewport };
      // Scrolling fires often; only a real move re-renders the overlay.
      setSpotlight((current) => (sameSpotlight(current, next) ? current : next));
    };
    // Measured once the scroll into view has been laid out; until then the last spot stays.
    const frame = requestAnimationFrame(measure);
    const resizes = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    resizes?.observe(element);
    window.addEventListener("resize", measure);
    // Capture: scrolls of inner panels do not bubble to the document.
    document.addEventListener("scroll", measure, true);
    return () => {
      cancelAnimationFrame(frame);
      resizes?.disconnect();
      window.removeEventListener("resize", measure);
      document.removeEventListener("scroll", measure, true);
      element.removeAttribute("data-tutorial-active");
    };
  }, [target]);

  return spotlight;
}
