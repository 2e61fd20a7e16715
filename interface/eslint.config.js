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

// Which folders of src/ may not import which. The layers run from the bottom up: the document model
// and the shared helpers; the editor core; the features, each reaching another only through its
// index.ts; the app, which composes them.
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
  "rendering",
  "settings",
  "spread",
  "tour",
];
// The feature types the editor core holds as base members of its context.
const coreFeatureTypes = {
  packs: ["./registry.ts", "./manifest.ts"],
  settings: ["./useAppSettingsStore.ts"],
};
const importBoundaries = [
  {
    importers: ["document"],
    mayNotImport: [...featureFolders, "editor", "app"],
    why: "The document model stands alone: features and the editor build on it, not the other way.",
  },
  {
    importers: ["shared", "bridge", "i18n"],
    mayNotImport: [...featureFolders, "editor", "app"],
    why: "The shared helpers, the bridge and the translations lie below the features, the editor core and the app: they import none of them.",
  },
  {
    importers: ["editor"],
    mayNotImport: featureFolders,
    except: (feature) => coreFeatureTypes[feature] ?? [],
    why: "The editor core knows no feature: the app hands it the features' records.",
  },
  ...featureFolders.map((feature) => ({
    importers: [feature],
    mayNotImport: featureFolders.filter((other) => other !== feature),
    except: () => ["./index.ts"],
    why: "A feature reaches another feature only through that folder's index.ts, which names what it offers.",
  })),
  {
    importers: sourceFolders.filter((folder) => folder !== "app"),
    mayNotImport: ["app"],
    why: "Only the app assembles the editor; the rest of the interface must not reach back into it.",
  },
];

/** The restricted-path zones of the boundaries above. */
const boundaryZones = importBoundaries.flatMap(({ importers, mayNotImport, except, why }) =>
  importers.flatMap((importer) =>
    mayNotImport.map((folder) => ({ target: importer, from: folder, except: except?.(folder), message: why })),
  ),
);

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
    // Tests, and the helpers only tests use, may mount the whole application, so the boundaries bind
    // the shipped sources only.
    files: ["src/**/*.{ts,tsx}"],
    ignores: ["src/**/*.test.{ts,tsx}", "src/**/*Testing.{ts,tsx}", "src/test/**"],
    plugins: { "import-x": importX },
    settings: {
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js", ".json"] })],
    },
    rules: { "import-x/no-restricted-paths": ["error", { basePath: path.join(here, "src"), zones: boundaryZones }] },
  },
);
