import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { BubbleTail, ImageLayer } from "../../document/schema";
import { BubbleGroups, outsideTailMask } from "./BubbleGroups";
import { tailFillPath } from "./tailGeometry";

afterEach(cleanup);

const tail: BubbleTail = {
  baseStart: { x: 114, y: 156 },
  tip: { x: 216, y: 236 },
  baseEnd: { x: 186, y: 156 },
  shape: "triangle",
};
const layer: ImageLayer = {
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
  opacity: 0.5,
  bubbleTail: tail,
};
const parts = {
  fill: "data:image/svg+xml,fill",
  outline: "data:image/svg+xml,outline",
  fillMask: "data:image/svg+xml,mask",
};

describe("BubbleGroups", () => {
  it("puts body fill and tail fill in one group at the opacity, and the outlines in an opaque one", () => {
    const { container } = render(
      <BubbleGroups layer={layer} tail={tail} crop={undefined} opacity={0.5} parts={parts} />,
    );
    const [fill, outline] = [...container.querySelectorAll<HTMLElement>(".tvk-bubble-group")];
    expect(fill.className).toBe("tvk-bubble-group is-fill");
    expect(fill.style.opacity).toBe("0.5");
    expect(fill.querySelector("img")!.getAttribute("src")).toBe(parts.fill);
    expect([...fill.querySelectorAll("svg")].map((svg) => svg.getAttribute("class"))).toEqual(["tvk-bubble-tail"]);
    // The fill inside the group is opaque: the group alone makes it translucent.
    expect(fill.querySelector("path")!.getAttribute("fill-opacity")).toBeNull();

    expect(outline.className).toBe("tvk-bubble-group is-outline");
    expect(outline.style.opacity).toBe("");
    expect(outline.querySelector("mask image")!.getAttribute("href")).toBe(parts.fillMask);
    const ring = outline.querySelector("img")!;
    expect(ring.getAttribute("src")).toBe(parts.outline);
    expect(ring.style.getPropertyValue("mask-image") || ring.getAttribute("style")).toContain(
      encodeURIComponent(tailFillPath(tail)),
    );
  });

  it("leaves out part images that are not available yet", () => {
    const { container } = render(<BubbleGroups layer={layer} tail={tail} crop={undefined} opacity={0.5} parts={{}} />);
    expect(container.querySelectorAll("img")).toHaveLength(0);
    expect(container.querySelectorAll(".tvk-bubble-tail")).toHaveLength(2);
  });

  it("masks the body's outline with the artwork box minus the tail, by the even-odd rule", () => {
    const svg = decodeURIComponent(
      outsideTailMask(layer, tail).slice('url("data:image/svg+xml;charset=utf-8,'.length, -2),
    );
    expect(svg).toBe(
      `<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200" viewBox="0 0 300 200"><path fill="#000000" fill-rule="evenodd" d="M 0 0 H 300 V 200 H 0 Z ${tailFillPath(tail)}"/></svg>`,
    );
  });
});
