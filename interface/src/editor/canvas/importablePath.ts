const IMPORTABLE_EXTENSIONS = new Set(["png", "jpg", "jpeg", "webp", "svg"]);

/** The last segment of a path, split at either separator. */
export function pathFileName(path: string): string {
  return path.split(/[\\/]/).pop() ?? "";
}

/** A picture the editor can import, judged by its file name's extension in any letter case. */
export function isImportablePath(path: string): boolean {
  const name = pathFileName(path);
  const dot = name.lastIndexOf(".");
  // A leading dot starts a hidden file's name, not an extension.
  if (dot <= 0) return false;
  return IMPORTABLE_EXTENSIONS.has(name.slice(dot + 1).toLowerCase());
}
