import { useEffect, useRef } from "react";
import { playLoadingAnimation, prepareLoadingAnimation } from "./lottiePlayer";

export interface LoadingOverlayProps {
  visible: boolean;
  label: string;
  note?: string;
  scope?: "window" | "parent";
}

export function LoadingOverlay({ visible, label, note, scope = "parent" }: LoadingOverlayProps) {
  // Ready before it is first shown: an overlay that appears finds the animation set up.
  useEffect(() => {
    void prepareLoadingAnimation();
  }, []);
  if (!visible) return null;
  return (
    <div
      className={`tvk-loading ${scope === "window" ? "is-window" : "is-parent"}`}
      role="status"
      aria-live="polite"
      aria-label={label}
    >
      <div className="tvk-loading-card">
        <LoadingAnimation />
        <span className="tvk-loading-label">{label}</span>
        {note ? <span className="tvk-loading-note">{note}</span> : null}
      </div>
    </div>
  );
}

function LoadingAnimation() {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    if (!canvas.current) return undefined;
    try {
      return playLoadingAnimation(canvas.current);
    } catch {
      // The animation is decoration: the label still says what is going on.
      return undefined;
    }
  }, []);
  return <canvas ref={canvas} className="tvk-loading-anim" width={96} height={96} aria-hidden="true" />;
}
