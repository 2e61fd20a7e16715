// The harness itself: how a dropped driver connection is handled.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe, test } from "node:test";

import { Session } from "./lib/harness.mjs";

describe("a driver connection dropped before the reply", () => {
  let server;
  let base;
  const seen = [];
  before(async () => {
    // Drops the first connection of every route, answers the second.
    server = createServer((request, response) => {
      seen.push(`${request.method} ${request.url}`);
      if (
        seen.filter((entry) => entry === `${request.method} ${request.url}`)
          .length === 1
      ) {
        request.socket.destroy();
        return;
      }
      response.writeHead(200, { "Content-Type": "application/json" });
      response.end(JSON.stringify({ value: "answered" }));
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    base = `http://127.0.0.1:${server.address().port}`;
  });
  after(() => server.close());

  const driver = (exitCode = null) => ({
    exitCode,
    signalCode: null,
    log: () => "driver said this",
  });

  test("a read is sent once more while the driver runs", async () => {
    const session = new Session(base, "s", driver(), {});
    assert.equal(await session.command("GET", "/screenshot"), "answered");
  });

  test("a command that acts is not sent again, and the failure says why", async () => {
    const session = new Session(base, "s", driver(), {});
    await assert.rejects(
      session.command("POST", "/element/e/click", {}),
      (error) => {
        assert.match(
          error.message,
          /^POST \/session\/s\/element\/e\/click: fetch failed \(.+\); the driver is still running/,
        );
        assert.match(error.message, /driver said this/);
        return true;
      },
    );
    assert.equal(
      seen.filter((entry) => entry === "POST /session/s/element/e/click")
        .length,
      1,
    );
  });

  test("a driver that has exited fails at once", async () => {
    const session = new Session(base, "s", driver(1), {});
    await assert.rejects(
      session.command("GET", "/title"),
      /the driver exited \(1\)/,
    );
  });
});
