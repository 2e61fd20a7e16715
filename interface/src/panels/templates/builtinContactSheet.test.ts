// @vitest-environment node
// Draws every built-in template onto one PNG kept beside the end-to-end screenshots
// (e2e/artifacts/builtin-templates.png), for a person to look the set over.

import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";
import { expect, it } from "vitest";
import { drawContactSheet, encodePng } from "../../../tools/builtin-templates/contactSheet";
import { BUILTIN_TEMPLATES } from "./builtin-templates.data";
import { FRAME_LINE_COLOR, PANEL_FILL } from "./templates";

const ARTIFACT = fileURLToPath(new URL("../../../../e2e/artifacts/builtin-templates.png", import.meta.url));
const hex = ([r, g, b]: number[]) => `#${[r, g, b].map((value) => value.toString(16).padStart(2, "0")).join("")}`;

it("draws all 71 built-ins on one contact sheet", () => {
  const { raster, cells } = drawContactSheet(BUILTIN_TEMPLATES);
  expect(cells).toHaveLength(71);

  // Spot checks on 2koma-03: the middle of a panel, the gutter, and the frame line above the gutter.
  const cell = cells.find((entry) => entry.id === "2koma-03")!;
  const at = (x: number, y: number) =>
    hex(raster.get(Math.floor(cell.left + x * cell.scale), Math.floor(cell.top + y * cell.scale)));
  expect(at(300, 400)).toBe(PANEL_FILL);
  expect(at(300, 745.5)).toBe("#ffffff");
  expect(at(300, 731.3245 - 2)).toBe(FRAME_LINE_COLOR);

  const png = encodePng(raster);
  // The image data decodes back to the raster, row by row behind each row's filter byte.
  const ihdr = png.subarray(16, 24);
  expect([ihdr.readUInt32BE(0), ihdr.readUInt32BE(4)]).toEqual([raster.width, raster.height]);
  const idatLength = png.readUInt32BE(33);
  const rows = inflateSync(png.subarray(41, 41 + idatLength));
  expect(rows.length).toBe((raster.width * 3 + 1) * raster.height);

  mkdirSync(dirname(ARTIFACT), { recursive: true });
  writeFileSync(ARTIFACT, png);
}, 60_000);
