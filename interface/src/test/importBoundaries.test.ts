// @vitest-environment node
import path from "node:path";
import { ESLint } from "eslint";
import { describe, expect, it } from "vitest";

const interfaceDir = path.resolve(import.meta.dirname, "../..");
const eslint = new ESLint({ cwd: interfaceDir });

/** Lints one import as if it were written in `file` (relative to src/); the imported module is real. */
async function lintImport(file: string, specifier: string, statement = `import "${specifier}";`) {
  const [result] = await eslint.lintText(`${statement}\n`, {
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
    ["pages/probe.ts", "../panels/templates/templates", "only through that folder's index.ts"],
    ["spread/probe.ts", "../pictures/previews", "only through that folder's index.ts"],
    ["panels/layout/probe.ts", "../../lettering/text", "only through that folder's index.ts"],
    ["editor/stage/probe.ts", "../../panels", "The editor core knows no feature"],
    ["editor/canvas/probe.ts", "../../mosaic/useMosaicController", "The editor core knows no feature"],
    ["editor/context/probe.ts", "../../settings/appSettings", "The editor core knows no feature"],
    ["shared/probe.ts", "../editor/store/editorStore", "lie below the features, the editor core and the app"],
    ["bridge/probe.ts", "../panels", "lie below the features, the editor core and the app"],
    ["i18n/probe.ts", "../app/EditorApp", "lie below the features, the editor core and the app"],
  ])("%s may not import %s", async (file, specifier, why) => {
    const messages = await lintImport(file, specifier);
    expect(messages).toContainEqual({ ruleId: "import-x/no-restricted-paths", message: expect.stringContaining(why) });
  });

  it.each([
    ["document/probe.ts", "./schema"],
    ["panels/probe.ts", "../document/schema"],
    ["app/probe.tsx", "../editor/frame/StageBinding"],
    ["main.tsx", "./app/App"],
    ["pages/probe.ts", "../panels"],
    ["lettering/text/probe.ts", "../../panels"],
    ["app/probe.tsx", "../panels/templates/templates"],
    ["editor/canvas/probe.ts", "../../packs/registry"],
    ["editor/canvas/probe.ts", "../../packs/manifest"],
    ["editor/context/probe.ts", "../../settings/useAppSettingsStore"],
    // A test may mount the whole application.
    ["settings/probe.test.tsx", "../app/EditorApp"],
  ])("%s may import %s", async (file, specifier) => {
    expect(await lintImport(file, specifier)).toEqual([]);
  });

  it("holds type-only imports to the same boundaries", async () => {
    const typeImport = 'import type { PackRegistry } from "../../packs/registry";\nexport type Probe = PackRegistry;';
    expect(await lintImport("panels/layout/probe.ts", "", typeImport)).toContainEqual({
      ruleId: "import-x/no-restricted-paths",
      message: expect.stringContaining("only through that folder's index.ts"),
    });
    expect(await lintImport("editor/canvas/probe.ts", "", typeImport)).toEqual([]);
  });
});
