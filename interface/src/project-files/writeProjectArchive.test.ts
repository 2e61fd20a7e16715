import { afterEach, describe, expect, it } from "vitest";
import { createProject } from "../document";
import { stubHost, type HostHandler, type HostStub } from "./hostStub";
import { writeProjectArchive } from "./writeProjectArchive";

let host: HostStub | undefined;
afterEach(() => host?.remove());

const entries = [
  { path: "pages/page-1/background.png", bytes: new Uint8Array([1, 2, 3]) },
  { path: "pages/page-1/images/a.png", bytes: new Uint8Array([4]) },
  { path: "uploads/u.png", bytes: new Uint8Array([5, 6]) },
];

// Reads a frame back by its byte layout.
function readFrame(body: Uint8Array) {
  const headerLength = new DataView(body.buffer, body.byteOffset).getUint32(4, true);
  const header = JSON.parse(new TextDecoder().decode(body.subarray(8, 8 + headerLength)));
  return { tag: new TextDecoder().decode(body.subarray(0, 4)), header, payload: [...body.subarray(8 + headerLength)] };
}

/** A host whose session is 7 and where the named call, counted from 1, fails. */
function hostFailing(failure?: { name: string; nth?: number; abortFails?: boolean }): HostHandler {
  return (name, _args, calls) => {
    if (name === "begin_project_write") {
      if (failure?.name === name) throw "invalid input: project path must end with .tvk";
      return 7;
    }
    if (name === "abort_archive_write" && failure?.abortFails) throw "invalid input: write session is not open";
    if (name === failure?.name && calls.filter((call) => call.name === name).length === (failure.nth ?? 1)) {
      throw `invalid archive: ${name} failed`;
    }
    return null;
  };
}

const names = () => host!.calls.map((call) => call.name);

describe("writeProjectArchive", () => {
  it("begins with the clean document, sends one awaited frame per entry, then finishes", async () => {
    host = stubHost(hostFailing());
    const project = { ...createProject(), comment: "dropped by the schema" };
    await writeProjectArchive("/home/u/vol1.tvk", { project, entries });

    expect(names()).toEqual([
      "begin_project_write",
      "append_archive_entry",
      "append_archive_entry",
      "append_archive_entry",
      "finish_archive_write",
    ]);
    expect(host.maxInFlight()).toBe(1);
    const begin = host.calls[0].args as { path: string; project: Record<string, unknown> };
    expect(begin.path).toBe("/home/u/vol1.tvk");
    expect(begin.project).not.toHaveProperty("comment");
    expect(begin.project).toMatchObject({ format: "tavrinok-studio", version: 3 });

    const frames = host.calls.slice(1, 4).map((call) => readFrame(call.args as Uint8Array));
    expect(frames).toEqual(
      entries.map((entry) => ({
        tag: "TVK1",
        header: { session: 7, entries: [{ path: entry.path, length: entry.bytes.length }] },
        payload: [...entry.bytes],
      })),
    );
    expect(host.calls[4].args).toEqual({ session: 7 });
  });

  it("writes a project without pictures as begin and finish only", async () => {
    host = stubHost(hostFailing());
    await writeProjectArchive("/a.tvk", { project: createProject(), entries: [] });
    expect(names()).toEqual(["begin_project_write", "finish_archive_write"]);
  });

  it("makes no host call for a document that fails the schema", async () => {
    host = stubHost(hostFailing());
    const project = createProject();
    project.editor.activePageId = "nowhere";
    await expect(writeProjectArchive("/a.tvk", { project, entries })).rejects.toThrow("activePageId does not name a page: nowhere");
    expect(host.calls).toEqual([]);
  });

  it("does not abort when the begin fails, as there is no session", async () => {
    host = stubHost(hostFailing({ name: "begin_project_write" }));
    await expect(writeProjectArchive("/a", { project: createProject(), entries })).rejects.toBe(
      "invalid input: project path must end with .tvk",
    );
    expect(names()).toEqual(["begin_project_write"]);
  });

  it.each([
    {
      case: "the third append",
      failure: { name: "append_archive_entry", nth: 3 },
      before: ["append_archive_entry", "append_archive_entry", "append_archive_entry"],
    },
    {
      case: "the third append, and the abort too",
      failure: { name: "append_archive_entry", nth: 3, abortFails: true },
      before: ["append_archive_entry", "append_archive_entry", "append_archive_entry"],
    },
    {
      case: "the first append",
      failure: { name: "append_archive_entry", nth: 1 },
      before: ["append_archive_entry"],
    },
    {
      case: "the finish, whose abort then fails",
      failure: { name: "finish_archive_write", abortFails: true },
      before: ["append_archive_entry", "append_archive_entry", "append_archive_entry", "finish_archive_write"],
    },
  ])("aborts once after a failure of $case and reports the original error", async ({ failure, before }) => {
    host = stubHost(hostFailing(failure));
    await expect(writeProjectArchive("/a.tvk", { project: createProject(), entries })).rejects.toBe(
      `invalid archive: ${failure.name} failed`,
    );
    expect(names()).toEqual(["begin_project_write", ...before, "abort_archive_write"]);
    expect(host.calls.at(-1)!.args).toEqual({ session: 7 });
  });
});
