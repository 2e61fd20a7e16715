// Every command answers the same whether bulk bytes travel by descriptor through our web-process
// extension or, when the program runs without it, through the custom scheme.
import assert from "node:assert/strict";
import { existsSync, readFileSync, rmSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { launch, programWithoutExtension } from "./lib/harness.mjs";

// Runs in the page: calls every command the host has (the raw ones with bodies and replies of 2 MB)
// and answers what each gave, reduced to what does not change between runs.
const EXERCISE = `
  const [home] = arguments;
  const bridge = window.__brindlework;
  const call = async (name, args) => {
    try { return { ok: true, value: await bridge.invoke(name, args) }; }
    catch (error) { return { ok: false, error, type: typeof error }; }
  };
  const frame = (header, entries) => {
    const head = new TextEncoder().encode(JSON.stringify({ ...header, entries: entries.map(([p, b]) => ({ path: p, length: b.byteLength })) }));
    const size = entries.reduce((sum, [, b]) => sum + b.byteLength, 0);
    const body = new Uint8Array(8 + head.byteLength + size);
    body.set([84, 86, 75, 49]);
    new DataView(body.buffer).setUint32(4, head.byteLength, true);
    body.set(head, 8);
    let at = 8 + head.byteLength;
    for (const [, b] of entries) { body.set(b, at); at += b.byteLength; }
    return body;
  };
  const picture = new Uint8Array(2 * 1024 * 1024);
  for (let i = 0; i < picture.length; i++) picture[i] = (i * 7 + (i >> 11)) & 255;
  const digest = async (buffer) => Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", buffer)), (b) => b.toString(16).padStart(2, "0")).join("");
  const shape = (outcome) => outcome.ok ? { ok: true, kind: Array.isArray(outcome.value) ? "array" : outcome.value === null ? "null" : typeof outcome.value } : outcome;
  const out = {};
  const project = { format: "tavrinok-studio", version: 3, requiredPacks: [], editor: {}, pages: [{ id: "page-1", layers: [], canvas: { width: 10, height: 10 } }] };
  const projectPath = home + "/bridge.tvk";

  out.take_pending_open_paths = await call("take_pending_open_paths");
  const settings = await call("read_app_settings");
  out.read_app_settings = shape(settings);
  out.write_app_settings = await call("write_app_settings", { settings: settings.value });
  const presets = await call("read_user_presets");
  out.read_user_presets = shape(presets);
  out.write_user_presets = await call("write_user_presets", { presets: presets.value });
  out.list_installed_packs = shape(await call("list_installed_packs"));
  const bundled = await call("list_bundled_pack_ids");
  out.list_bundled_pack_ids = shape(bundled);
  const install = await call("install_pack_from_zip", { zipPath: home + "/none.zip", replaceExisting: false });
  out.install_pack_from_zip = !install.ok && install.error.startsWith("I/O error: ");
  out.uninstall_pack = (await call("uninstall_pack", { packId: "no-such-pack" })).ok;
  out.read_pack_asset = (await call("read_pack_asset", { packId: "no-such-pack", assetId: "x" })).type;
  out.list_system_fonts = shape(await call("list_system_fonts"));

  const session = await call("begin_project_write", { path: projectPath, project });
  out.begin_project_write = shape(session);
  out.append_archive_entry = await call("append_archive_entry", frame({ session: session.value }, [["pages/page-1/background.png", picture]]));
  out.append_twice = await call("append_archive_entry", frame({ session: session.value }, [["pages/page-1/background.png", picture]]));
  out.finish_archive_write = await call("finish_archive_write", { session: session.value });
  out.abort_archive_write = await call("abort_archive_write", { session: session.value });
  out.read_project_file = await call("read_project_file", { path: projectPath });
  const entry = await call("read_project_entry", { path: projectPath, name: "pages/page-1/background.png" });
  out.read_project_entry = entry.ok
    ? { ok: true, buffer: Object.prototype.toString.call(entry.value), same: (await digest(entry.value)) === (await digest(picture)) }
    : entry;
  out.read_project_entry_missing = await call("read_project_entry", { path: projectPath, name: "nope.png" });
  // As a blob, twice: the second reply reuses the buffer the first was copied through, and must not
  // change the first blob.
  const first = await bridge.invokeForBlob("read_project_entry", { path: projectPath, name: "pages/page-1/background.png" });
  const small = await call("begin_project_write", { path: home + "/small.tvk", project });
  await call("append_archive_entry", frame({ session: small.value }, [["a.png", new Uint8Array([1, 2, 3])]]));
  await call("finish_archive_write", { session: small.value });
  const second = await bridge.invokeForBlob("read_project_entry", { path: home + "/small.tvk", name: "a.png" });
  out.read_project_entry_blobs = {
    first: [first instanceof Blob, first.size, (await digest(await first.arrayBuffer())) === (await digest(picture))],
    second: [second instanceof Blob, Array.from(new Uint8Array(await second.arrayBuffer()))],
  };

  const exportSession = await call("begin_export_zip", { path: home + "/pages.zip", names: ["01.png"] });
  out.begin_export_zip = shape(exportSession);
  out.append_export = await call("append_archive_entry", frame({ session: exportSession.value }, [["01.png", picture.subarray(0, 1000)]]));
  out.finish_export = await call("finish_archive_write", { session: exportSession.value });
  out.write_export_file = await call("write_export_file", frame({ path: home + "/page.png" }, [["page.png", picture]]));

  out.record_recent_project = await call("record_recent_project", { path: projectPath });
  out.list_recent_projects = (await call("list_recent_projects")).value.map((recent) => recent.path);
  out.forget_recent_project = await call("forget_recent_project", { path: projectPath });
  out.clear_recent_projects = await call("clear_recent_projects");
  out.unknown = await call("read_project_entry ", { path: projectPath, name: "x" });
  out.bulk = bridge.bulk;
  return out;
`;

function expected(home, bulk) {
  const projectPath = `${home}/bridge.tvk`;
  const ok = (kind) => ({ ok: true, kind });
  const nullReply = { ok: true, value: null };
  return {
    take_pending_open_paths: { ok: true, value: [] },
    read_app_settings: ok("object"),
    write_app_settings: nullReply,
    read_user_presets: ok("object"),
    write_user_presets: nullReply,
    list_installed_packs: ok("array"),
    list_bundled_pack_ids: ok("array"),
    install_pack_from_zip: true,
    uninstall_pack: true,
    read_pack_asset: "string",
    list_system_fonts: ok("array"),
    begin_project_write: ok("number"),
    append_archive_entry: nullReply,
    append_twice: {
      ok: false,
      error: "invalid archive: duplicate entry: pages/page-1/background.png",
      type: "string",
    },
    finish_archive_write: nullReply,
    abort_archive_write: {
      ok: false,
      error: "invalid input: write session is not open",
      type: "string",
    },
    read_project_file: {
      ok: true,
      value: {
        project: {
          editor: {},
          format: "tavrinok-studio",
          pages: [
            { canvas: { height: 10, width: 10 }, id: "page-1", layers: [] },
          ],
          requiredPacks: [],
          version: 3,
        },
        entries: [
          { path: "pages/page-1/background.png", length: 2 * 1024 * 1024 },
        ],
      },
    },
    read_project_entry: {
      ok: true,
      buffer: "[object ArrayBuffer]",
      same: true,
    },
    read_project_entry_missing: {
      ok: false,
      error: "zip error: specified file not found in archive",
      type: "string",
    },
    read_project_entry_blobs: {
      first: [true, 2 * 1024 * 1024, true],
      second: [true, [1, 2, 3]],
    },
    begin_export_zip: ok("number"),
    append_export: nullReply,
    finish_export: nullReply,
    write_export_file: nullReply,
    record_recent_project: nullReply,
    list_recent_projects: [projectPath],
    forget_recent_project: nullReply,
    clear_recent_projects: nullReply,
    unknown: {
      ok: false,
      error: "Command read_project_entry  not found",
      type: "string",
    },
    bulk,
  };
}

for (const withExtension of [true, false]) {
  describe(
    withExtension
      ? "commands by descriptor through the extension"
      : "commands through the scheme without the extension",
    () => {
      let session;
      let copy;
      before(async () => {
        if (!withExtension) copy = programWithoutExtension();
        session = await launch({
          program: copy?.copy,
        });
      });
      after(async () => {
        await session?.close();
        if (copy) rmSync(copy.folder, { recursive: true, force: true });
      });

      test("every command answers as it should", async () => {
        const home = session.folders.home;
        const results = await session.evaluate(EXERCISE, home);
        assert.deepEqual(results, expected(home, withExtension));
        const page = readFileSync(path.join(home, "page.png"));
        assert.equal(page.length, 2 * 1024 * 1024);
        assert.ok(existsSync(path.join(home, "pages.zip")));
      });
    },
  );
}
