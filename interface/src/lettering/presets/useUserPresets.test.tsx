import { act, renderHook, waitFor } from "@testing-library/react";
import { StrictMode, type ReactNode } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { stubHost, type HostStub } from "../../project-files/hostStub";
import { useUserPresets } from "./useUserPresets";
import { UserPresetsSchema, type UserPresets } from "./userPresets";

let host: HostStub | undefined;
afterEach(() => host?.remove());

const strict = ({ children }: { children: ReactNode }) => <StrictMode>{children}</StrictMode>;

/** A host holding `stored`; `read` may replace the answer of read_user_presets. */
function presetsHost(stored: Partial<UserPresets> = {}, read?: () => unknown) {
  const writes: UserPresets[] = [];
  host = stubHost((name, args) => {
    if (name === "read_user_presets") return read ? read() : UserPresetsSchema.parse(stored);
    if (name === "write_user_presets") {
      writes.push((args as { presets: UserPresets }).presets);
      return null;
    }
    throw `Command ${name} not found`;
  });
  return writes;
}

const reads = () => host!.calls.filter((call) => call.name === "read_user_presets").length;

async function renderStore(onSaveFailed?: () => void) {
  const rendered = renderHook(() => useUserPresets({ onSaveFailed }), { wrapper: strict });
  await waitFor(() => expect(reads()).toBe(1));
  await act(async () => {});
  return rendered;
}

describe("the user presets store", () => {
  it("reads once, then writes the whole record after every change, each change on the one before", async () => {
    const writes = presetsHost({ favoriteFonts: ["IPAGothic"] });
    const { result } = await renderStore();
    expect(result.current.favoriteFonts).toEqual(["IPAGothic"]);

    act(() => {
      expect(result.current.addColor({ fill: "#fff", stroke: "#000", name: `  白い文字${"あ".repeat(45)}  ` })).toBe(
        true,
      );
      result.current.toggleFavoriteFont("Noto Sans");
    });
    expect(reads()).toBe(1);
    await waitFor(() => expect(writes).toHaveLength(2));
    const [color] = writes[1].colors;
    expect(color.id).toMatch(/^user-[0-9a-f-]{36}$/);
    expect(Array.from(color.name!)).toHaveLength(40);
    expect(color.name!.startsWith("白い文字")).toBe(true);
    expect(writes[1].favoriteFonts).toEqual(["IPAGothic", "Noto Sans"]);

    act(() => result.current.addGradient({ from: "#f00", to: "#00f", angle: 90, name: "   " }));
    await waitFor(() => expect(writes).toHaveLength(3));
    expect("name" in writes[2].gradients[0]).toBe(false);
  });

  it("writes a change made before the read has answered only after it, on what the file holds", async () => {
    let answer!: (presets: UserPresets) => void;
    const writes = presetsHost({}, () => new Promise((resolve) => (answer = resolve)));
    const { result } = renderHook(() => useUserPresets(), { wrapper: strict });
    await waitFor(() => expect(reads()).toBe(1));

    act(() => void result.current.addColor({ fill: "#fff", stroke: "#000" }));
    expect(result.current.colors).toHaveLength(1);
    await act(async () => {});
    expect(writes).toHaveLength(0);

    await act(async () => answer(UserPresetsSchema.parse({ favoriteFonts: ["IPAGothic"] })));
    await waitFor(() => expect(writes).toHaveLength(1));
    expect(writes[0].favoriteFonts).toEqual(["IPAGothic"]);
    expect(writes[0].colors.map(({ fill }) => fill)).toEqual(["#fff"]);
    expect(result.current.favoriteFonts).toEqual(["IPAGothic"]);
    expect(result.current.colors).toHaveLength(1);
  });

  it("keeps the empty record when the read fails or answers outside the schema", async () => {
    for (const read of [
      () => {
        throw "JSON error: expected value at line 1 column 1";
      },
      () => ({ colors: [{ id: "a", fill: "red", stroke: "#000" }] }),
    ]) {
      presetsHost({}, read);
      const { result, unmount } = await renderStore();
      expect(result.current.colors).toEqual([]);
      expect(result.current.canAddColor).toBe(true);
      unmount();
      host!.remove();
    }
  });

  it("refuses a 61st preset or favourite, but always lets a favourite go", async () => {
    const full = Array.from({ length: 60 }, (_, i) => ({ id: `c${i}`, fill: "#fff", stroke: "#000" }));
    const fonts = Array.from({ length: 60 }, (_, i) => `Font ${i}`);
    const writes = presetsHost({ colors: full, favoriteFonts: fonts });
    const { result } = await renderStore();
    expect(result.current.canAddColor).toBe(false);

    let answers: boolean[] = [];
    act(() => {
      answers = [
        result.current.addColor({ fill: "#fff", stroke: "#000" }),
        result.current.toggleFavoriteFont("One more"),
      ];
    });
    expect(answers).toEqual([false, false]);
    expect(writes).toHaveLength(0);

    act(() => void result.current.toggleFavoriteFont("Font 3"));
    await waitFor(() => expect(writes).toHaveLength(1));
    expect(writes[0].favoriteFonts).not.toContain("Font 3");
  });

  it("hides a pack preset once, restores them all, and never sends a record the schema refuses", async () => {
    const writes = presetsHost();
    const { result } = await renderStore();
    act(() => {
      result.current.hidePackPreset("core/red");
      result.current.hidePackPreset("core/red");
    });
    expect(result.current.hiddenPackPresetKeys).toEqual(["core/red"]);
    act(() => result.current.restorePackPresets());
    act(() => result.current.restorePackPresets());
    await waitFor(() => expect(writes.map((w) => w.hiddenPackPresetKeys)).toEqual([["core/red"], []]));

    // The change stands in memory; only the write is held back.
    act(() => void result.current.addColor({ fill: "red", stroke: "#000" }));
    expect(result.current.colors).toHaveLength(1);
    await act(async () => {});
    expect(writes).toHaveLength(2);
  });

  it("stores the longest key a pack makes and says so when a change cannot be written", async () => {
    const writes = presetsHost();
    const failures: string[] = [];
    const { result } = await renderStore(() => failures.push("failed"));
    const longest = `${"p".repeat(64)}/${"c".repeat(64)}`;
    act(() => result.current.hidePackPreset(longest));
    await waitFor(() => expect(writes).toHaveLength(1));
    expect(writes[0].hiddenPackPresetKeys).toEqual([longest]);

    // A later change is still written after it.
    act(() => void result.current.toggleFavoriteFont("Noto Sans"));
    await waitFor(() => expect(writes).toHaveLength(2));
    expect(failures).toEqual([]);

    // A key no pack could make is refused outright, so it cannot block later writes.
    act(() => result.current.hidePackPreset(`${"p".repeat(65)}/${"c".repeat(64)}`));
    expect(result.current.hiddenPackPresetKeys).toEqual([longest]);

    // A record outside the schema, and a refused write on the host, are both reported.
    act(() => void result.current.addColor({ fill: "red", stroke: "#000" }));
    await waitFor(() => expect(failures).toHaveLength(1));
    host!.remove();
    host = stubHost(() => {
      throw "I/O error: disk full";
    });
    act(() => result.current.removeColor(result.current.colors[0].id));
    await waitFor(() => expect(failures).toHaveLength(2));
  });
});
