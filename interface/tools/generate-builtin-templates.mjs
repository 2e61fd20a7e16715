#!/usr/bin/env node
// Writes src/panels/templates/builtin-templates.data.ts: the built-in page templates, cut from the
// descriptions in tools/builtin-templates/layouts.ts with the editor's own splitting functions.
// Usage (from interface/): node tools/generate-builtin-templates.mjs
import { writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const generator = fileURLToPath(new URL("./builtin-templates/index.ts", import.meta.url));
const output = fileURLToPath(new URL("../src/panels/templates/builtin-templates.data.ts", import.meta.url));

const { module } = await runnerImport(generator);
writeFileSync(output, module.generateBuiltinTemplatesSource());
console.log(`wrote ${output}`);
