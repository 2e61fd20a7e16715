// Whether an element has come near the visible part of the window: a long list asks for the
// previews of what the user can see first, not of all its items at once.

import { useEffect, useState, type RefObject } from "react";

/** True once the element has been within `margin` of the window's visible part; true where that cannot be told. */
export function useInSight(ref: RefObject<Element | null>, margin = "300px"): boolean {
  const [seen, setSeen] = useState(() => typeof IntersectionObserver === "undefined");
  useEffect(() => {
    const element = ref.current;
    if (seen || !element) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setSeen(true);
      },
      { rootMargin: margin },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref, margin, seen]);
  return seen;
}
