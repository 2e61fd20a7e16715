// Shared set-up for the unit tests (jsdom).
import { configure } from "@testing-library/react";
import { beforeEach } from "vitest";

// A wait for a state lasts as long as the test may run: on a loaded machine the state can take
// seconds to come, and the test's own timeout is the bound.
configure({ asyncUtilTimeout: 50_000 });

// A test that timed out goes on running (its awaits, its act() scope) while the next one starts,
// and would fail that one for it. The rest of its file is skipped instead, naming it.
let timedOut: string | null = null;
beforeEach((context) => {
  if (timedOut !== null) context.skip(`"${timedOut}" timed out and may still be running`);
  context.onTestFailed(({ task }) => {
    if (task.result?.errors?.some((error) => /timed out/i.test(error.message ?? ""))) timedOut = task.name;
  });
});

// jsdom's Blob cannot read itself back yet; WebKit's can. The same read through jsdom's FileReader.
if (typeof Blob.prototype.arrayBuffer !== "function") {
  Blob.prototype.arrayBuffer = function arrayBuffer(this: Blob): Promise<ArrayBuffer> {
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result as ArrayBuffer);
      reader.onerror = () => reject(reader.error);
      reader.readAsArrayBuffer(this);
    });
  };
}

// jsdom has no 2D canvas and says so on every call; the editor's canvases (the mosaic overlay)
// already treat a missing context as nothing to draw.
if (typeof HTMLCanvasElement !== "undefined") {
  HTMLCanvasElement.prototype.getContext = function getContext() {
    return null;
  } as typeof HTMLCanvasElement.prototype.getContext;
}

export {};
