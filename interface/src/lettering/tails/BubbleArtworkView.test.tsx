import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { ImageLayer } from "../../document/schema";
import { BubbleArtworkView } from "./BubbleArtworkView";
import { defaultBubbleTail } from "./tailGeometry";

afterEach(cleanup);

const plain: ImageLayer = {
  id: "b1",
  type: "image",
  name: "b",
  x: 0,
  y: 0,
  scale: 1,
  rotation: 0,
  svgSource: "p/a",
  width: 300,
  height: 200,
  outlineWidth: 4,
};
const tailed = { ...plain, bubbleTail: defaultBubbleTail(plain) };

const shown = (container: HTMLElement) => [...container.children].map((child) => child.getAttribute("class"));

describe("BubbleArtworkView", () => {
  it("stacks an opaque bubble's tail outline under its image and its tail fill over it", () => {
    const { container } = render(<BubbleArtworkView layer={tailed} src="data:image/svg+xml,art" isBubble zoom={1} />);
    expect(shown(container)).toEqual([
      "tvk-bubble-tail tvk-bubble-tail-under",
      "tvk-layer-picture tvk-bubble-body",
      "tvk-bubble-tail",
    ]);
  });

  it("shows artwork alone when it is no bubble or has no tail", () => {
    for (const [layer, isBubble] of [
      [tailed, false],
      [plain, true],
    ] as const) {
      const { container } = render(
        <BubbleArtworkView layer={layer} src="data:image/svg+xml,art" isBubble={isBubble} zoom={1} />,
      );
      expect(shown(container)).toEqual(["tvk-layer-picture"]);
      cleanup();
    }
  });

  it("composes a translucent bubble with a tail in its two groups", () => {
    const { container } = render(
      <BubbleArtworkView layer={{ ...tailed, opacity: 0.4 }} src="data:image/svg+xml,art" isBubble zoom={1} />,
    );
    expect(shown(container)).toEqual(["tvk-bubble-group is-fill", "tvk-bubble-group is-outline"]);
    expect(container.querySelector<HTMLElement>(".is-fill")!.style.opacity).toBe("0.4");
  });
});
