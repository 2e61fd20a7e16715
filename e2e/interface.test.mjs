// The page as it starts: language, its own origin only, native confirmations, the built-in pack.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launch } from "./lib/harness.mjs";

const texts = { ja: "素材パックを追加", en: "Add asset pack" };
const buttonTexts = `return Array.from(document.querySelectorAll("button")).map((b) => b.textContent.trim());`;

describe("the interface language", () => {
  for (const [stored, lang] of [
    ["en", "en"],
    ["fr", "ja"],
    ["en-US", "ja"],
  ]) {
    test(`"${stored}" stored gives ${lang}`, async () => {
      const session = await launch({
        localStorage: { "tavrinok.language": stored },
      });
      try {
        await session.waitFor(`return document.querySelector(".tvk-app");`);
        assert.equal(
          await session.evaluate(`return document.documentElement.lang;`),
          lang,
        );
        assert.ok((await session.evaluate(buttonTexts)).includes(texts[lang]));
      } finally {
        await session.close();
      }
    });
  }
});

describe("the page at start", () => {
  let session;
  before(async () => {
    session = await launch();
    await session.waitFor(`return document.querySelector(".tvk-app");`);
  });
  after(() => session?.close());

  test("requests nothing outside its own origin, the animation and its renderer included", async () => {
    const resources = await session.evaluate(`
      const lottie = await fetch("/loading.lottie");
      const bytes = new Uint8Array(await lottie.arrayBuffer());
      const entries = performance.getEntriesByType("resource").map((e) => e.name);
      return { lottieStatus: lottie.status, zip: bytes[0] === 0x50 && bytes[1] === 0x4b, entries,
               scripts: Array.from(document.scripts).map((s) => s.src), styles: Array.from(document.styleSheets).map((s) => s.href) };`);
    assert.equal(resources.lottieStatus, 200);
    assert.ok(resources.zip, "loading.lottie is a dotLottie (zip) archive");
    for (const url of [
      ...resources.entries,
      ...resources.scripts,
      ...resources.styles,
    ].filter(Boolean)) {
      assert.ok(url.startsWith("brindlework://localhost/"), url);
    }
    const wasm = resources.entries.filter((url) => url.endsWith(".wasm"));
    for (const url of wasm)
      assert.ok(url.startsWith("brindlework://localhost/assets/"), url);
  });

  test("its text leaves out system-ui exactly where system-ui would not change it", async () => {
    const fonts = await session.evaluate(`
      const line = (family) => {
        const span = document.createElement("span");
        span.style.cssText = "position:absolute;visibility:hidden;white-space:nowrap;font-size:20px;font-weight:700";
        span.style.fontFamily = family;
        span.textContent = "Quick Brindlework 0123456789 漫画のページ";
        document.body.appendChild(span);
        const width = span.getBoundingClientRect().width;
        span.remove();
        return width;
      };
      const listed = getComputedStyle(document.documentElement).getPropertyValue("--tvk-ui-fonts").trim();
      return { withSystemUi: line("system-ui, " + listed), without: line(listed),
               body: getComputedStyle(document.body).fontFamily };`);
    assert.ok(fonts.without > 0, JSON.stringify(fonts));
    const alike = fonts.withSystemUi === fonts.without;
    assert.equal(
      fonts.body.startsWith("system-ui"),
      !alike,
      JSON.stringify(fonts),
    );
  });

  test("the built-in core pack is listed and its artwork comes through the bridge", async () => {
    const packs = await session.invoke("list_installed_packs");
    assert.equal(packs.ok, true);
    assert.ok(
      packs.value.some((pack) => pack.id === "quorvel-core-v1"),
      JSON.stringify(packs.value.map((p) => p.id)),
    );
    const bundled = await session.invoke("list_bundled_pack_ids");
    assert.deepEqual(bundled, { ok: true, value: ["quorvel-core-v1"] });
    const svg = await session.invoke("read_pack_asset", {
      packId: "quorvel-core-v1",
      assetId: "speech-round",
    });
    assert.equal(svg.ok, true);
    assert.match(svg.value, /^(<\?xml[^>]*>\s*)?<svg[\s>]/);
    const missing = await session.invoke("read_pack_asset", {
      packId: "no-such-pack",
      assetId: "x",
    });
    assert.equal(missing.ok, false);
    assert.equal(missing.type, "string");
  });

  test("a confirmation opens the native OK/Cancel box and its answer reaches the page", async () => {
    for (const [key, answer] of [
      ["Escape", "Cancel"],
      ["alt+o", "Ok"],
    ]) {
      // The box is a native window, outside the page: answer it with real key presses.
      const asked = await session.answerQuestion(
        () =>
          session.evaluate(`
            window.__answer = undefined;
            window.__brindlework.invoke("plugin:dialog|message", { message: "Delete the page?\\n<b>100%</b> & more", kind: "warning", buttons: "OkCancel" })
              .then((a) => { window.__answer = a; }, (e) => { window.__answer = "rejected: " + e; });
            return null;`),
        key,
      );
      assert.ok(asked, "the message box appeared");
      assert.equal(await session.waitFor(`return window.__answer;`), answer);
    }
  });
});
