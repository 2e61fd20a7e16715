import { readFileSync, readdirSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { flattenTable } from "./flattenTable";
import ja from "./locales/ja.json";

// Node's own path helpers: the test environment replaces the global URL with the DOM's.
const sourceRoot = join(dirname(fileURLToPath(import.meta.url)), "..");
const leaves = new Set(flattenTable(ja).keys());
const groups = new Set(
  [...leaves].flatMap((key) => {
    const parts = key.split(".");
    return parts.slice(1).map((_, i) => parts.slice(0, i + 1).join("."));
  }),
);

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory())
      return entry.name === "node_modules" || path === join(sourceRoot, "test") ? [] : sourceFiles(path);
    if (!/\.(ts|tsx)$/.test(entry.name) || /\.test\.(ts|tsx)$/.test(entry.name) || entry.name.endsWith(".d.ts"))
      return [];
    return [path];
  });
}

// `t("key")`, `i18n.t('key', …)`: a complete literal as the first argument.
const STATIC_CALL = /\bt\(\s*(["'`])([^"'`$\\\n]+)\1\s*[,)]/g;
// Any literal shaped like a dotted key of one of the table's top-level groups.
const KEY_LITERAL = /(["'`])((?:app|common|editor|language|navigation|packs|tutorial)(?:\.[A-Za-z0-9_]+)+)\1/g;
// File names share the shape ("common.css") but never reach `t`.
const FILE_EXTENSION = /\.(css|json|js|jsx|ts|tsx|png|jpe?g|svg|webp|html|tvk|zip|lottie|wasm)$/;

type Use = { key: string; file: string; line: number };

function lineOf(text: string, index: number): number {
  return text.slice(0, index).split("\n").length;
}

function keyUses(text: string, file: string): { calls: Use[]; literals: Use[] } {
  const use = (m: RegExpMatchArray): Use => ({ key: m[2], file, line: lineOf(text, m.index ?? 0) });
  return { calls: [...text.matchAll(STATIC_CALL)].map(use), literals: [...text.matchAll(KEY_LITERAL)].map(use) };
}

function collectUses(): { calls: Use[]; literals: Use[] } {
  const uses = sourceFiles(sourceRoot).map((path) => keyUses(readFileSync(path, "utf8"), relative(sourceRoot, path)));
  return { calls: uses.flatMap((u) => u.calls), literals: uses.flatMap((u) => u.literals) };
}

// A literal counts as a key when its parent is a group of the tables; directly under `editor` it may
// just as well be a field path of the document's editor record ("editor.activePageId"), so such
// literals are only checked when they reach `t` directly.
function isMissingKey(key: string): boolean {
  if (leaves.has(key) || groups.has(key) || FILE_EXTENSION.test(key)) return false;
  const parent = key.slice(0, key.lastIndexOf("."));
  return parent !== "editor" && groups.has(parent);
}

const cross = (prefixes: string[], names: string[]) => prefixes.flatMap((p) => names.map((n) => `${p}${n}`));

// Keys that the code builds at run time from a prefix and a value.
const RUNTIME_FAMILIES: Record<string, string[]> = {
  "text alignment by orientation": cross(
    ["editor.text.align_start_", "editor.text.align_center_", "editor.text.align_end_"],
    ["horizontal", "vertical"],
  ),
  "bubble tail shapes": cross(["editor.sfx.tailShape_"], ["triangle", "thought"]),
  "mosaic blur strength words": cross(
    ["editor.mosaic.strength."],
    ["weakest", "weak", "somewhatWeak", "medium", "somewhatStrong", "strong", "max"],
  ),
  "mosaic filter types": cross(["editor.mosaic.types."], ["block", "black", "white", "blur"]),
  "built-in gradient names": cross(
    ["editor.text.gradientPresetNames.", "editor.sfx.gradientPresetNames."],
    ["sunset", "ocean", "fire", "mint", "berry", "monochrome"],
  ),
  "guided tour steps": cross(
    ["0", "1", "2", "3", "4", "5"].map((n) => `tutorial.steps.${n}.`),
    ["title", "description"],
  ),
  "tool rail": cross(
    ["editor.rail."],
    ["sfx", "bubble", "effect", "text", "upload", "panels", "pages", "layers", "mosaic", "settings"],
  ),
  "stage colours": cross(["editor.settings.colors."], ["system", "light", "dark", "gray", "beige"]),
  languages: cross(["language."], ["ja", "en", "zh"]),
  "statuses that flash": cross(
    ["editor.status."],
    [
      "pageLocked",
      "allPanelsFilled",
      "pageLimitReached",
      "textRequired",
      "panelLimitReached",
      "panelSplitFailed",
      "customTemplateLimit",
    ],
  ),
  "host errors the action runner translates": cross(
    ["editor.errors."],
    ["tooManyEntries", "archiveTooLarge", "entryTooLarge", "fileTooNew"],
  ),
};

function missingKeys({ calls, literals }: { calls: Use[]; literals: Use[] }) {
  const where = (uses: Use[]) => uses.map((u) => `${u.key} (${u.file}:${u.line})`);
  return {
    calls: where(calls.filter((u) => !leaves.has(u.key))),
    literals: where(literals.filter((u) => isMissingKey(u.key))),
  };
}

describe("the key scan", () => {
  it("reports the unknown keys of a sample and nothing else", () => {
    const sample = [
      `t("editor.header.save"); i18n.t('editor.header.nope', { n: 1 });`,
      `const flashed = ["editor.status.pageLocked", "editor.status.notAStatus", "packs.errors.corrupt"];`,
      `const field = "editor.activePageId"; const sheet = "common.css"; const group = "editor.status";`,
      "t(`editor.status.${key}`); t(\n  `tutorial.next`\n);",
    ].join("\n");
    expect(missingKeys(keyUses(sample, "sample.tsx"))).toEqual({
      calls: ["editor.header.nope (sample.tsx:1)"],
      literals: ["editor.header.nope (sample.tsx:1)", "editor.status.notAStatus (sample.tsx:2)"],
    });
  });
});

describe("keys used by the interface", () => {
  const missing = missingKeys(collectUses());

  it("has a text for every key passed to t as a literal", () => {
    expect(missing.calls).toEqual([]);
  });

  it("has a text for every key written as a literal anywhere in the code", () => {
    expect(missing.literals).toEqual([]);
  });

  it.each(Object.entries(RUNTIME_FAMILIES))("has every key of the %s", (_family, keys) => {
    expect(keys.filter((key) => !leaves.has(key))).toEqual([]);
  });
});
