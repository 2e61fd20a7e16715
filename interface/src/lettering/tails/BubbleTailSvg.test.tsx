import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { BubbleTail, ImageLayer } from "../../document/schema";
import { BubbleTailSvg } from "./BubbleTailSvg";
import { tailFillPath, tailOutlinePath } from "./tailGeometry";

afterEach(cleanup);

const tail: BubbleTail = {
  baseStart: { x: 114, y: 156 },
  tip: { x: 216, y: 236 },
  baseEnd: { x: 186, y: 156 },
  shape: "triangle",
};

function bubble(extra: Partial<ImageLayer> = {}): ImageLayer {
  return {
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
    outlineWidth: 6,
    ...extra,
  };
}

describe("BubbleTailSvg", () => {
  it("draws the inset outline under and the fill over, each over the artwork box at the crop offset", () => {
    const { container } = render(
      <BubbleTailSvg
        layer={bubble({ outlineColor: "#00ff00", color: "#ff0000" })}
        tail={tail}
        offsetX={-20}
        offsetY={-10}
      />,
    );
    const [under, fill] = [...container.querySelectorAll("svg")];
    expect(under.getAttribute("class")).toBe("tvk-bubble-tail tvk-bubble-tail-under");
    expect(fill.getAttribute("class")).toBe("tvk-bubble-tail");
    for (const svg of [under, fill]) {
      expect(svg.getAttribute("viewBox")).toBe("0 0 300 200");
      expect([svg.style.left, svg.style.top]).toEqual(["-20px", "-10px"]);
    }
    const outline = under.querySelector("path")!;
    expect(outline.getAttribute("d")).toBe(tailOutlinePath(tail, 6));
    expect(outline.getAttribute("fill")).toBe("none");
    expect(outline.getAttribute("stroke")).toBe("#00ff00");
    expect(outline.getAttribute("stroke-width")).toBe("6");
    expect(outline.getAttribute("stroke-linecap")).toBe("butt");
    expect(outline.getAttribute("mask")).toBeNull();
    const shape = fill.querySelector("path")!;
    expect(shape.getAttribute("d")).toBe(tailFillPath(tail));
    expect(shape.getAttribute("fill")).toBe("#ff0000");
  });

  it("draws no outline element at outline width 0, and one part when asked", () => {
    const { container, rerender } = render(
      <BubbleTailSvg layer={bubble({ outlineWidth: 0 })} tail={tail} offsetX={0} offsetY={0} />,
    );
    expect(container.querySelector(".tvk-bubble-tail-under")).toBeNull();
    expect(container.querySelectorAll("svg")).toHaveLength(1);
    rerender(<BubbleTailSvg layer={bubble()} tail={tail} offsetX={0} offsetY={0} part="outline" />);
    expect(container.querySelectorAll("svg")).toHaveLength(1);
    expect(container.querySelector(".tvk-bubble-tail-under")).not.toBeNull();
    rerender(<BubbleTailSvg layer={bubble()} tail={tail} offsetX={0} offsetY={0} part="fill" fillOpacity={0.4} />);
    expect(container.querySelector(".tvk-bubble-tail-under")).toBeNull();
    expect(container.querySelector("path")!.getAttribute("fill-opacity")).toBe("0.4");
  });

  it("masks a knocked-out outline by the body's silhouette and the tail, from the base itself", () => {
    const { container } = render(
      <BubbleTailSvg
        layer={bubble()}
        tail={tail}
        offsetX={0}
        offsetY={0}
        part="outline"
        knockout={{ fillMask: "data:image/svg+xml,mask" }}
      />,
    );
    const mask = container.querySelector("mask")!;
    expect(mask.id).toBe("tvk-tail-knockout-b1");
    expect(mask.getAttribute("maskUnits")).toBe("userSpaceOnUse");
    // The tail's bounds: the artwork and the tail, padded by 6 + 2.
    expect(["x", "y", "width", "height"].map((name) => mask.getAttribute(name))).toEqual(["-8", "-8", "316", "252"]);
    const [ground, silhouette, hole] = [...mask.children];
    expect([ground.tagName, ground.getAttribute("fill")]).toEqual(["rect", "#ffffff"]);
    expect([silhouette.tagName, silhouette.getAttribute("href"), silhouette.getAttribute("width")]).toEqual([
      "image",
      "data:image/svg+xml,mask",
      "300",
    ]);
    expect([hole.getAttribute("d"), hole.getAttribute("fill")]).toEqual([tailFillPath(tail), "#000000"]);
    const outline = container.querySelector("svg > path")!;
    expect(outline.getAttribute("mask")).toBe("url(#tvk-tail-knockout-b1)");
    expect(outline.getAttribute("d")).toBe(tailOutlinePath(tail, 0));
  });
});
