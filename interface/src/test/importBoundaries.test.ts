// @vitest-environment node
import path from "node:path";
import { ESLint } from "eslint";
import { describe, expect, it } from "vitest";

const interfaceDir = path.resolve(import.meta.dirname, "../..");
const eslint = new ESLint({ cwd: interfaceDir });

/** Lints one import as if it were written in `file` (relative to src/); the imported module is real. */
async function lintImport(file: string, specifier: string) {
  const [result] = await eslint.lintText(`import "${specifier}";\n`, {
    filePath: path.join(interfaceDir, "src", file),
  });
  return result.messages.map(({ ruleId, message }) => ({ ruleId, message }));
}

describe("import boundaries between source folders", () => {
  it.each([
    ["document/probe.ts", "../app/EditorApp", "the rest of the interface must not reach back into it"],
    ["document/probe.ts", "../editor/store/editorStore", "The document model stands alone"],
    ["document/probe.ts", "../panels/templates/templates", "The document model stands alone"],
    ["panels/probe.ts", "../app/EditorApp", "the rest of the interface must not reach back into it"],
    ["editor/frame/probe.tsx", "../../app/startup", "the rest of the interface must not reach back into it"],
  ])("%s may not import %s", async (file, specifier, why) => {
    const messages = await lintImport(file, specifier);
    expect(messages).toContainEqual({ ruleId: "import-x/no-restricted-paths", message: expect.stringContaining(why) });
  });

  it.each([
    ["document/probe.ts", "./schema"],
    ["panels/probe.ts", "../document/schema"],
    ["app/probe.tsx", "../editor/frame/StageBinding"],
    ["main.tsx", "./app/App"],
    // A test may mount the whole application.
    ["settings/probe.test.tsx", "../app/EditorApp"],
  ])("%s may import %s", async (file, specifier) => {
    expect(await lintImport(file, specifier)).toEqual([]);
  });
});
