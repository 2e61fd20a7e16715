/**
 * The file name shown for the open project: the path's last segment after "/" or "\", or the
 * untitled text when there is no path or the path ends in a separator.
 */
export function fileNameOf(path: string | null, untitled: string): string {
  if (!path) return untitled;
  const name = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
  return name === "" ? untitled : name;
}
