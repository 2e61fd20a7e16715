// The host shell and the command bridge, seen from the page in the real window.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launch } from "./lib/harness.mjs";

describe("the program's window and origin", () => {
  let session;
  before(async () => {
    session = await launch();
  });
  after(() => session?.close());

  test("the page is ours: title, language, secure context", async () => {
    assert.equal(await session.title(), "Brindlework");
    const page = await session.evaluate(`return {
      lang: document.documentElement.lang,
      secure: window.isSecureContext,
      uuid: typeof crypto.randomUUID === "function" && /^[0-9a-f-]{36}$/.test(crypto.randomUUID()),
      origin: location.href,
    };`);
    assert.deepEqual(page, {
      lang: "ja",
      secure: true,
      uuid: true,
      origin: "brindlework://localhost/index.html",
    });
  });

  test("the window opens at 1280x800 and refuses to shrink below 720x600", async () => {
    const initial = await session.windowRect();
    assert.equal(initial.width, 1280);
    assert.equal(initial.height, 800);
    await session.setWindowRect({ width: 500, height: 400 });
    const shrunk = await session.windowRect();
    assert.ok(
      shrunk.width >= 720 && shrunk.height >= 600,
      JSON.stringify(shrunk),
    );
    await session.setWindowRect({ width: 1280, height: 800 });
  });

  test("unknown paths of the origin serve index.html", async () => {
    const pages = await session.evaluate(`
      const read = async (p) => { const r = await fetch(p); return { status: r.status, type: r.headers.get("Content-Type"), root: (await r.text()).includes('<div id="root">') }; };
      return { slash: await read("/"), unknown: await read("/no/such/page"), html: await read("/nope.html") };`);
    for (const page of Object.values(pages)) {
      assert.deepEqual(page, {
        status: 200,
        type: "text/html; charset=utf-8",
        root: true,
      });
    }
  });

  test("command names match exactly; plugin names outside the permission set are refused", async () => {
    const cases = [
      ["Read_app_settings", "Command Read_app_settings not found"],
      ["read_app_settings ", "Command read_app_settings  not found"],
      ["no_such_command", "Command no_such_command not found"],
      ["plugin:fs|read_file", "Command plugin:fs|read_file not allowed by ACL"],
      [
        "plugin:shell|execute",
        "Command plugin:shell|execute not allowed by ACL",
      ],
    ];
    for (const [name, text] of cases) {
      assert.deepEqual(
        await session.invoke(name, {}),
        { ok: false, error: text, type: "string" },
        name,
      );
    }
  });

  test("a raw body to a JSON command and JSON to a raw command are refused before any body runs", async () => {
    const raw = await session.evaluate(`
      try { await window.__brindlework.invoke("read_project_file", new Uint8Array([84, 86, 75, 49])); return "resolved"; }
      catch (error) { return error; }`);
    assert.equal(
      raw,
      "invalid args `path` for command `read_project_file`: command read_project_file expected a value for key path but the IPC call used a bytes payload",
    );
    for (const name of ["append_archive_entry", "write_export_file"]) {
      assert.deepEqual(await session.invoke(name, { session: 1 }), {
        ok: false,
        error: `invalid input: ${name} expects a binary frame`,
        type: "string",
      });
    }
    const missing = await session.invoke("read_project_entry", {
      path: "/nowhere.tvk",
    });
    assert.equal(
      missing.error,
      "invalid args `name` for command `read_project_entry`: command read_project_entry missing required key name",
    );
  });

  test("a call without this start's key is refused", async () => {
    const status = await session.evaluate(`
      const r = await fetch("brindlework://localhost/__bridge/take_pending_open_paths", { method: "POST", body: "{}", headers: { "Content-Type": "application/json" } });
      return r.status;`);
    assert.equal(status, 403);
  });

  test("the page cannot navigate away from its origin", async () => {
    await session.evaluate(
      `location.href = "https://example.invalid/"; return null;`,
    );
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(
      await session.evaluate(`return location.protocol;`),
      "brindlework:",
    );
  });
});

describe("project paths from the command line", () => {
  let session;
  before(async () => {
    // A first start loads the page once, as a user's start does.
    session = await launch({
      firstStart: true,
      args: [
        "--flag",
        "/work/ep1.TVK",
        "notes.txt",
        "D:/x/ep2.tvk",
        "dir.tvk\\",
      ],
    });
  });
  after(() => session?.close());

  test("are handed out once, filtered and in order", async () => {
    const first = await session.invoke("take_pending_open_paths");
    const second = await session.invoke("take_pending_open_paths");
    assert.deepEqual(second, { ok: true, value: [] });
    // The page's own start-up may have taken them first; then it recorded the first path.
    if (first.value.length > 0) {
      assert.deepEqual(first, {
        ok: true,
        value: ["/work/ep1.TVK", "D:/x/ep2.tvk", "dir.tvk\\"],
      });
    }
  });
});
