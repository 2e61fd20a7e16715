import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LoadingOverlay } from "./LoadingOverlay";

const player = vi.hoisted(() => ({ stop: vi.fn(), play: vi.fn() }));
vi.mock("./lottiePlayer", () => ({
  prepareLoadingAnimation: () => Promise.resolve(),
  playLoadingAnimation: (canvas: HTMLCanvasElement) => {
    player.play(canvas);
    return player.stop;
  },
}));

afterEach(() => {
  cleanup();
  player.play.mockClear();
  player.stop.mockClear();
});

describe("LoadingOverlay", () => {
  it("renders nothing and plays nothing while hidden", () => {
    const { container } = render(<LoadingOverlay visible={false} label="Loading" />);
    expect(container.innerHTML).toBe("");
    expect(player.play).not.toHaveBeenCalled();
  });

  it.each([
    [undefined, "is-parent"],
    ["parent" as const, "is-parent"],
    ["window" as const, "is-window"],
  ])("scope %s gives %s", (scope, modifier) => {
    render(<LoadingOverlay visible label="Saving" note="It takes a while." scope={scope} />);
    const overlay = screen.getByRole("status", { name: "Saving" });
    expect(overlay.className).toBe(`tvk-loading ${modifier}`);
    expect(overlay.getAttribute("aria-live")).toBe("polite");
    expect(overlay.querySelector(".tvk-loading-label")?.textContent).toBe("Saving");
    expect(overlay.querySelector(".tvk-loading-note")?.textContent).toBe("It takes a while.");
  });

  it("leaves out the note when none is given", () => {
    render(<LoadingOverlay visible label="Loading" />);
    expect(document.querySelector(".tvk-loading-note")).toBeNull();
  });

  it("plays the animation on its canvas while shown and stops it when hidden", () => {
    const { rerender } = render(<LoadingOverlay visible label="Loading" />);
    expect(player.play).toHaveBeenCalledTimes(1);
    expect((player.play.mock.calls[0][0] as HTMLElement).className).toBe("tvk-loading-anim");
    rerender(<LoadingOverlay visible={false} label="Loading" />);
    expect(player.stop).toHaveBeenCalledTimes(1);
  });
});
