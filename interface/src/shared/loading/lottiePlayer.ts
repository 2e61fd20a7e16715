import rendererUrl from "@lottiefiles/dotlottie-web/dotlottie-player.wasm?url";

export const LOADING_ANIMATION_SRC = "/loading.lottie";

// The player is loaded when an animation first plays, not with the first screen, which shows none.
async function loadPlayer() {
  const { DotLottie } = await import("@lottiefiles/dotlottie-web");
  // The player fetches its renderer from a public CDN unless told otherwise; the page must work
  // offline and load nothing from another origin, so it is served beside the bundle.
  DotLottie.setWasmUrl(rendererUrl);
  return DotLottie;
}
let player: ReturnType<typeof loadPlayer> | null = null;

/** Plays the loading animation from its first frame, looped, on the canvas; returns the stop. */
export function playLoadingAnimation(canvas: HTMLCanvasElement): () => void {
  let stopped = false;
  let destroy: (() => void) | null = null;
  player ??= loadPlayer();
  player.then(
    (DotLottie) => {
      if (stopped) return;
      try {
        const animation = new DotLottie({
          canvas,
          src: LOADING_ANIMATION_SRC,
          autoplay: true,
          loop: true,
          // Drawn at the canvas's laid-out size times the pixel ratio, so it stays sharp on dense screens.
          renderConfig: { autoResize: true },
        });
        destroy = () => animation.destroy();
      } catch {
        // As below: the label is enough.
      }
    },
    // The animation is decoration: the overlay's label still says what is going on.
    () => {},
  );
  return () => {
    stopped = true;
    destroy?.();
  };
}
