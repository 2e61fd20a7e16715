// Small layers for the tests of this folder.
import type { ImageLayer, TextLayer } from "../../document/schema";
import { createProject } from "../../document/project";

export function textLayer(id: string, patch: Partial<TextLayer> = {}): TextLayer {
  const form = createProject().editor.form;
  return {
    ...form,
    text: "Hi",
    id,
    name: id,
    type: "text",
    x: 100,
    y: 100,
    scale: 1,
    rotation: 0,
    ...patch,
  } as TextLayer;
}

export function artworkLayer(id: string, svgSource: string, patch: Partial<ImageLayer> = {}): ImageLayer {
  return {
    id,
    name: id,
    type: "image",
    x: 100,
    y: 100,
    scale: 1,
    rotation: 0,
    width: 50,
    height: 50,
    svgSource,
    ...patch,
  };
}

export function pictureLayer(id: string, patch: Partial<ImageLayer> = {}): ImageLayer {
  return {
    id,
    name: id,
    type: "image",
    x: 100,
    y: 100,
    scale: 1,
    rotation: 0,
    width: 50,
    height: 50,
    imageFile: `pages/p/images/${id}.png`,
    ...patch,
  };
}
