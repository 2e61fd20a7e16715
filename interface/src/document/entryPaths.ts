// Names of the image entries of a project archive. Every operation that stores an image asks here.

const pageEntry = (pageId: string, part: string) => `pages/${pageId}/${part}`;

export function backgroundEntryPath(pageId: string): string {
  return pageEntry(pageId, "background.png");
}

export function layerImageEntryPath(pageId: string, layerId: string): string {
  return pageEntry(pageId, `images/${layerId}.png`);
}

export function panelImageEntryPath(pageId: string, panelId: string): string {
  return pageEntry(pageId, `panels/${panelId}.png`);
}

export function mosaicMaskEntryPath(pageId: string): string {
  return pageEntry(pageId, "mosaic-mask.png");
}

export function mosaicNoriEntryPath(pageId: string): string {
  return pageEntry(pageId, "mosaic-nori.png");
}

export function uploadEntryPath(uploadId: string): string {
  return `uploads/${uploadId}.png`;
}
