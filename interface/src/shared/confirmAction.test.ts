import { afterEach, describe, expect, it, vi } from "vitest";
import { confirmAction } from "./confirmAction";

function stubHost(invoke: (name: string, args?: unknown) => Promise<unknown>) {
  window.__brindlework = { invoke: vi.fn(invoke), listen: vi.fn() };
  return window.__brindlework.invoke as ReturnType<typeof vi.fn>;
}

afterEach(() => {
  delete window.__brindlework;
});

describe("confirmAction", () => {
  it.each([
    ["Ok", true],
    ["Cancel", false],
    ["No", false],
    ["Yes", false],
    [null, false],
  ])("answer %s confirms: %s", async (answer, expected) => {
    const invoke = stubHost(async () => answer);
    await expect(confirmAction("Delete?\nReally")).resolves.toBe(expected);
    expect(invoke).toHaveBeenCalledWith("plugin:dialog|message", {
      message: "Delete?\nReally",
      kind: "warning",
      buttons: "OkCancel",
    });
  });

  it("rejects with the bridge's text when the message box fails", async () => {
    stubHost(async () => {
      throw "Command plugin:dialog|message not allowed by ACL";
    });
    await expect(confirmAction("x")).rejects.toBe("Command plugin:dialog|message not allowed by ACL");
  });
});
