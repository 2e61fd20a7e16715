/** The dotted keys of a nested translation table with their leaf values, in table order. */
export function flattenTable(table: unknown, prefix = ""): Map<string, unknown> {
  const leaves = new Map<string, unknown>();
  if (table === null || typeof table !== "object" || Array.isArray(table)) return leaves;
  for (const [name, value] of Object.entries(table)) {
    const key = prefix ? `${prefix}.${name}` : name;
    if (value !== null && typeof value === "object" && !Array.isArray(value)) {
      for (const [inner, leaf] of flattenTable(value, key)) leaves.set(inner, leaf);
    } else {
      leaves.set(key, value);
    }
  }
  return leaves;
}

/** The placeholder names of a text, each once, sorted. */
export function placeholdersOf(text: string): string[] {
  return [...new Set([...text.matchAll(/\{\{\s*([^}\s]+)\s*\}\}/g)].map((m) => m[1]))].sort();
}
