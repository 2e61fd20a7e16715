// Who may call the host, and what a call may cost it: a document of another origin holding this
// start's key is refused as a caller without the key is, and a body longer than the host takes is
// refused before the host has taken it in.
import assert from "node:assert/strict";
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  descendantPids,
  launch,
  programWithoutExtension,
} from "./lib/harness.mjs";

// The key the page's bridge sends, read off a call that goes through the scheme.
const TAKE_KEY = `
  const plain = window.fetch;
  let key = null;
  window.fetch = (url, init) => {
    // Other fetches of the page (its animation, its pictures) may run meanwhile: only the bridge's
    // call carries the key.
    const sent = init && init.headers ? init.headers["X-Brindlework-Key"] : undefined;
    if (sent) key = sent;
    return plain(url, init);
  };
  try {
    await window.__brindlework.invoke("read_app_settings");
  } finally {
    window.fetch = plain;
  }
  return key;
`;

// Calls a command with the key from the current document; answers the status, or the failure.
const CALL_WITH_KEY = `
  const [key, name, body] = arguments;
  try {
    const response = await fetch("brindlework://localhost/__bridge/" + name, {
      method: "POST",
      cache: "no-store",
      headers: { "Content-Type": "application/json", "X-Brindlework-Key": key, "X-Brindlework-Length": String(body.length) },
      body,
    });
    return { status: response.status, text: await response.text() };
  } catch (error) {
    return { failed: String(error && error.message ? error.message : error) };
  }
`;

const settingsFile = (session) =>
  path.join(
    session.folders.config,
    "org.brindlework.editor",
    "app-settings.json",
  );
const gridOn = JSON.stringify({
  settings: {
    theme: "light",
    canvasBackground: "light",
    canvasGrid: true,
    defaultPaper: "B5",
    defaultGutterMm: 5,
    previewSpread: true,
    previewLayout: "paged",
  },
});

describe("a call from a document that is not the program's page", () => {
  let session;
  before(async () => {
    session = await launch();
  });
  after(async () => {
    await session?.close();
  });

  test("is refused even with the key, while the page's own call with it is carried out", async () => {
    const key = await session.evaluate(TAKE_KEY);
    assert.match(key, /\S/);
    // A sandboxed frame has the origin "null", whatever it shows.
    await session.evaluate(`
      const frame = document.createElement("iframe");
      frame.id = "sandboxed";
      frame.setAttribute("sandbox", "allow-scripts");
      frame.src = "/icon.svg";
      await new Promise((resolve) => { frame.onload = resolve; document.body.append(frame); });
    `);
    await session.command("POST", "/frame", {
      id: await session.elementRef("#sandboxed"),
    });
    const origin = await session.evaluate(`return self.origin;`);
    assert.equal(origin, "null");
    const refused = await session.evaluate(
      CALL_WITH_KEY,
      key,
      "write_app_settings",
      gridOn,
    );
    await session.command("POST", "/frame/parent", {});
    // The frame cannot read a reply meant for the page, so what counts is what reached the disk.
    assert.notEqual(refused.status, 200, JSON.stringify(refused));
    assert.equal(
      existsSync(settingsFile(session)),
      false,
      "the frame's call wrote the settings",
    );

    const carried = await session.evaluate(
      CALL_WITH_KEY,
      key,
      "write_app_settings",
      gridOn,
    );
    assert.equal(carried.status, 200, JSON.stringify(carried));
    assert.equal(
      JSON.parse(readFileSync(settingsFile(session), "utf8")).canvasGrid,
      true,
    );
  });
});

function programPid(session) {
  const pid = descendantPids(session.driver.pid).find(
    (child) =>
      readFileSync(`/proc/${child}/comm`, "utf8").trim() === "brindlework",
  );
  if (!pid) throw new Error("the program's process was not found");
  return pid;
}

const memory = (pid, key) =>
  Number(
    readFileSync(`/proc/${pid}/status`, "utf8").match(
      new RegExp(`^${key}:\\s+(\\d+) kB`, "m"),
    )[1],
  ) * 1024;

describe("a body longer than the host takes, through the scheme", () => {
  let session;
  let copy;
  before(async () => {
    copy = programWithoutExtension();
    session = await launch({ program: copy.copy });
    await session.setScriptTimeout(5 * 60 * 1000);
  });
  after(async () => {
    await session?.close();
    if (copy) rmSync(copy.folder, { recursive: true, force: true });
  });

  test("is refused as soon as its length is known, before the program holds it", async () => {
    const MiB = 1024 * 1024;
    const largest = 272 * MiB;
    const text = `the request body is larger than ${largest} bytes`;
    const pid = programPid(session);
    const key = await session.evaluate(TAKE_KEY);
    // The page's bridge, and a caller that sends the body itself, stating its length.
    const ways = {
      bridge: `
        const body = new Uint8Array(300 * 1024 * 1024);
        try { await window.__brindlework.invoke("append_archive_entry", body); return "accepted"; }
        catch (error) { return error; }`,
      stated: `
        const [key] = arguments;
        const body = new Uint8Array(300 * 1024 * 1024);
        const response = await fetch("brindlework://localhost/__bridge/append_archive_entry", {
          method: "POST",
          headers: { "Content-Type": "application/octet-stream", "X-Brindlework-Key": key, "X-Brindlework-Length": String(body.byteLength) },
          body,
        });
        return response.status + " " + JSON.parse(await response.text());`,
    };
    const risen = {};
    for (const [way, script] of Object.entries(ways)) {
      // The peak resident memory starts again from where the program stands now.
      writeFileSync(`/proc/${pid}/clear_refs`, "5");
      const base = memory(pid, "VmRSS");
      const answer = await session.evaluate(script, key);
      risen[way] = memory(pid, "VmHWM") - base;
      assert.equal(answer, way === "bridge" ? text : `400 ${text}`);
    }
    console.log(
      `peak memory of the program above where it stood, for a refused 300 MiB body: ${JSON.stringify(
        Object.fromEntries(
          Object.entries(risen).map(([way, bytes]) => [
            way,
            `${(bytes / MiB).toFixed(1)} MiB`,
          ]),
        ),
      )}`,
    );
    // Through the bridge the body never leaves the page. A caller of its own hands the web view the
    // whole body, which copies it into the program before the host sees the call: that share is
    // WebKit's, and the host adds nothing to it.
    assert.ok(risen.bridge < 32 * MiB, `bridge: ${risen.bridge / MiB} MiB`);
  });
});
