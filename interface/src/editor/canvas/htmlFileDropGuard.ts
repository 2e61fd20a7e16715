import { useEffect } from "react";

function carriesFiles(event: DragEvent): boolean {
  return Array.from(event.dataTransfer?.types ?? []).includes("Files");
}

function refuse(event: DragEvent): void {
  if (!carriesFiles(event)) return;
  // Desktop files arrive through the host's drop events; taking them here as well would insert
  // the same picture twice, and letting the web view have them would open the file in its place.
  event.preventDefault();
  event.stopPropagation();
  if (event.type === "dragover" && event.dataTransfer) event.dataTransfer.dropEffect = "none";
}

/**
 * Refuses files in the page's own drag and drop, before any element sees them. Drags that carry
 * no files (a gallery tile, a layer row) are left alone.
 */
export function useHtmlFileDropGuard(): void {
  useEffect(() => {
    const options = { capture: true };
    window.addEventListener("dragenter", refuse, options);
    window.addEventListener("dragover", refuse, options);
    window.addEventListener("drop", refuse, options);
    return () => {
      window.removeEventListener("dragenter", refuse, options);
      window.removeEventListener("dragover", refuse, options);
      window.removeEventListener("drop", refuse, options);
    };
  }, []);
}
