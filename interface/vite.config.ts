import { defineConfig } from "vitest/config";

// One page, one script bundle, one style sheet and the files of static/, all served by the host from
// inside the executable. Nothing may be fetched from another origin, so nothing is inlined as data:.
export default defineConfig({
  base: "/",
  publicDir: "static",
  build: {
    target: "safari16",
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    // The entry's own imports are named in the page, so they load beside it instead of after it
    // has been parsed; the web view supports module preloading, so no polyfill.
    modulePreload: { polyfill: false },
    sourcemap: false,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test/setup.ts"],
    // Tests that mount the whole editor take seconds on a loaded machine (the first of a file also
    // loads the editor's modules); the bound is for a test that hangs, not a measure of speed.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
