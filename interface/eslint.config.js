import { readdirSync } from "node:fs";
import path from "node:path";
import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const here = import.meta.dirname;
const sourceFolders = readdirSync(path.join(here, "src"), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

// Which folders of src/ may not import which. The layers run document ← features ← editor ← app,
// but some of them still import each other both ways; only the directions that hold today are listed.
// Tighten a rule here when a folder moves to its layer.
const featureFolders = [
  "export",
  "layers",
  "lettering",
  "mosaic",
  "packs",
  "pages",
  "panels",
  "pictures",
  "project-files",
  "settings",
  "spread",
  "tour",
];
const importBoundaries = [
  {
    importers: ["document"],
    mayNotImport: [...featureFolders, "editor", "app"],
    why: "The document model stands alone: features and the editor build on it, not the other way.",
  },
  {
    importers: sourceFolders.filter((folder) => folder !== "app"),
    mayNotImport: ["app"],
    why: "Only the app assembles the editor; the rest of the interface must not reach back into it.",
  },
];

const unusedAllowedWithUnderscore = {
  argsIgnorePattern: "^_",
  varsIgnorePattern: "^_",
  caughtErrorsIgnorePattern: "^_",
  destructuredArrayIgnorePattern: "^_",
  // Destructuring a key out to keep the rest is how a field is left out of a copy.
  ignoreRestSiblings: true,
};

export default defineConfig(
  // The end-to-end tests are linted with this file too, from their own folder, where artifacts/ holds their output.
  { ignores: ["dist/", "artifacts/"] },
  {
    files: ["**/*.{ts,tsx}"],
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    languageOptions: { globals: globals.browser },
    plugins: { "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "@typescript-eslint/no-unused-vars": ["error", unusedAllowedWithUnderscore],
    },
  },
  {
    files: ["tools/**/*.{ts,mjs}", "bench/**/*.ts", "vite.config.ts", "eslint.config.js"],
    languageOptions: { globals: globals.node },
  },
  {
    files: ["**/*.{js,mjs}"],
    extends: [js.configs.recommended],
    languageOptions: { globals: globals.node },
    rules: { "no-unused-vars": ["error", unusedAllowedWithUnderscore] },
  },
  {
    // Tests may mount the whole application, so the boundaries bind the shipped sources only.
    files: ["src/**/*.{ts,tsx}"],
    ignores: ["src/**/*.test.{ts,tsx}"],
    plugins: { "import-x": importX },
    settings: {
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js", ".json"] })],
    },
    rules: {
      "import-x/no-restricted-paths": [
        "error",
        {
          basePath: path.join(here, "src"),
          zones: importBoundaries.flatMap(({ importers, mayNotImport, why }) =>
            importers.map((importer) => ({ target: importer, from: mayNotImport, message: why })),
          ),
        },
      ],
    },
  },
);
