// Previews of pictures at the size they are shown, made off the script thread.
export { PreviewImage, devicePixelRatio } from "./PreviewImage";
export { usePreviewSrc } from "./usePreviewSrc";
export { picturePreviews } from "./picturePreviews";
export { coveredDevicePixels } from "./previewSteps";
export { stageCoveredPixels } from "./stageCoverage";
export { usePreviewsAhead } from "./usePreviewsAhead";
export { useInSight } from "./useInSight";
