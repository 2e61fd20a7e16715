export function zoomPercent(zoom: number): string {
  return `${Math.round(zoom * 100)}%`;
}
