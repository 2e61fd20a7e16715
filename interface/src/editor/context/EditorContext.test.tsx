import { cleanup, render, renderHook, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { EditorProvider, useEditorValue, type EditorContext } from "./EditorContext";

afterEach(cleanup);

describe("useEditorValue", () => {
  it("fails outside an editor with its own message", () => {
    // React logs the thrown error; keep the test output quiet.
    const quiet = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useEditorValue((context) => context.startupError))).toThrow(
      new Error("useEditorValue() must be used inside <EditorProvider>"),
    );
    quiet.mockRestore();
  });

  it("gives the nearest provider's context", () => {
    const context = { startupError: "I/O error: packs unreadable" } as EditorContext;
    function Probe() {
      return <p>{useEditorValue((shown) => shown.startupError)}</p>;
    }
    render(
      <EditorProvider value={context}>
        <Probe />
      </EditorProvider>,
    );
    expect(screen.getByText("I/O error: packs unreadable")).toBeTruthy();
  });
});
