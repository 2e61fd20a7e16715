import rendererUrl from "@lottiefiles/dotlottie-web/dotlottie-player.wasm?url";
import type { DotLottie } from "@lottiefiles/dotlottie-web";

export const LOADING_ANIMATION_SRC = "/loading.lottie";

// The player is loaded after the first screen, which shows no animation, in a quiet moment.
async function loadPlayer() {
  const { DotLottie } = await import("@lottiefiles/dotlottie-web");
  // The player fetches its renderer from a public CDN unless told otherwise; the page must work
  // offline and load nothing from another origin, so it is served beside the bundle.
  DotLottie.setWasmUrl(rendererUrl);
  return DotLottie;
}
let player: ReturnType<typeof loadPlayer> | null = null;

// Setting an animation up (compiling the renderer, reading the file, the first frames) holds the
// script thread for longer than a frame, so it is done once, ahead of the first showing, and the
// animation is kept: each overlay that shows borrows one, moved onto its canvas, and gives it back.
const spare: DotLottie[] = [];
let preparing: Promise<void> | null = null;

/** An animation drawing on `canvas`, resolved once it has read the file; paused at its first frame. */
async function makeAnimation(canvas: HTMLCanvasElement): Promise<DotLottie> {
  player ??= loadPlayer();
  const Player = await player;
  const animation = new Player({
    canvas,
    src: LOADING_ANIMATION_SRC,
    autoplay: false,
    loop: true,
    // Drawn at the canvas's laid-out size times the pixel ratio, so it stays sharp on dense screens.
    renderConfig: { autoResize: true },
  });
  await new Promise<void>((resolve, reject) => {
    if (animation.isLoaded) resolve();
    animation.addEventListener("load", () => resolve());
    animation.addEventListener("loadError", () => {
      animation.destroy();
      reject(new Error("the loading animation could not be read"));
    });
  });
  return animation;
}

/** Resolves in a quiet moment of the script thread (or after a frame where the web view tells none). */
function whenQuiet(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestIdleCallback === "function") requestIdleCallback(() => resolve(), { timeout: 2000 });
    else setTimeout(resolve, 50);
  });
}

/**
 * Draws each frame once, a few in each quiet moment. The renderer's code starts out interpreted and
 * is compiled as it runs, so the first frames of a showing would each hold the script thread for
 * longer than a frame; drawn here, the showing finds it compiled.
 */
async function drawEveryFrameOnce(animation: DotLottie): Promise<void> {
  const frames = animation.totalFrames;
  if (!(frames > 0)) return;
  for (let frame = 0; frame < frames;) {
    await whenQuiet();
    const sliceEnd = performance.now() + WARM_UP_SLICE_MS;
    do animation.setFrame(frame++);
    while (frame < frames && performance.now() < sliceEnd);
  }
  animation.setFrame(0);
}
// A slice well under a frame, so that input that comes meanwhile waits for no more.
const WARM_UP_SLICE_MS = 8;

/** Sets up one animation ahead, in quiet moments; later calls do nothing. */
export function prepareLoadingAnimation(): Promise<void> {
  preparing ??= (async () => {
    await whenQuiet();
    player ??= loadPlayer();
    await player;
    await whenQuiet();
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = 96;
    const animation = await makeAnimation(canvas);
    await drawEveryFrameOnce(animation);
    animation.freeze();
    spare.push(animation);
  })().catch(() => {
    // The animation is decoration: an overlay that shows sets one up itself.
  });
  return preparing;
}

/** Plays the loading animation from its first frame, looped, on the canvas; returns the stop. */
export function playLoadingAnimation(canvas: HTMLCanvasElement): () => void {
  let stopped = false;
  let playing: DotLottie | null = null;
  const start = (animation: DotLottie) => {
    if (stopped) {
      spare.push(animation);
      return;
    }
    playing = animation;
    animation.setCanvas(canvas);
    animation.resize();
    animation.stop();
    animation.play();
  };
  const kept = spare.pop();
  if (kept) start(kept);
  else
    makeAnimation(canvas).then(start, () => {
      // The animation is decoration: the overlay's label still says what is going on.
    });
  return () => {
    stopped = true;
    if (!playing) return;
    // Frozen, a kept animation draws nothing and asks for no frames until it plays again.
    playing.pause();
    playing.freeze();
    spare.push(playing);
    playing = null;
  };
}
