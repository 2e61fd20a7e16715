/**
 * Loads and decodes an image. The cross-origin mode is set before the source so that the image
 * can be drawn onto a canvas without tainting it.
 */
export function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.crossOrigin = "anonymous";
    image.onload = () => resolve(image);
    image.onerror = (event) => reject(event);
    image.src = url;
  });
}
