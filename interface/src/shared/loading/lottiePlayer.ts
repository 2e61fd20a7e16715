import { DotLottie } from "@lottiefiles/dotlottie-web";
import rendererUrl from "@lottiefiles/dotlottie-web/dotlottie-player.wasm?url";

// The player fetches its renderer from a public CDN unless told otherwise; the page must work
// offline and load nothing from another origin, so it is served beside the bundle.
DotLottie.setWasmUrl(rendererUrl);

export const LOADING_ANIMATION_SRC = "/loading.lottie";

/** Plays the loading animation from its first frame, looped, on the canvas; returns the stop. */
export function playLoadingAnimation(canvas: HTMLCanvasElement): () => void {
  const player = new DotLottie({
    canvas,
    src: LOADING_ANIMATION_SRC,
    autoplay: true,
    loop: true,
    // Drawn at the canvas's laid-out size times the pixel ratio, so it stays sharp on dense screens.
    renderConfig: { autoResize: true },
  });
  return () => player.destroy();
}
