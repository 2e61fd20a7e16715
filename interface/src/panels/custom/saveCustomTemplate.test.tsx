import { act, cleanup, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { editorTestProps } from "../../editor/context/editorTesting";
import { renderInEditor } from "../../app/appTesting";
import { i18n, initI18n } from "../../i18n";
import { buildPackRegistry } from "../../packs/registry";
import { stubHost, type HostStub } from "../../project-files/hostStub";
import { MAX_CUSTOM_TEMPLATES, type CustomTemplate, type CustomTemplates } from "./customTemplates";
import { layoutFeature } from "..";

let host: HostStub | undefined;
beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  host?.remove();
});

const stored = (id: string, printPreset?: "B5-L"): CustomTemplate => ({
  id,
  name: id,
  width: 1491,
  height: 1066,
  panels: [
    {
      id: "panel-1",
      points: [
        [0, 0],
        [1491, 0],
        [1491, 1066],
        [0, 1066],
      ],
    },
  ],
  ...(printPreset ? { printPreset } : {}),
});

/** A host keeping `file`; reads answer through `read` when given, writes fail while `writeFails`. */
function templatesHost(file: CustomTemplates, options: { read?: () => unknown; writeFails?: boolean } = {}) {
  const writes: CustomTemplates[] = [];
  host = stubHost((name, args) => {
    if (name === "read_custom_templates") return options.read ? options.read() : file;
    if (name === "write_custom_templates") {
      if (options.writeFails) throw "I/O error: No space left on device";
      writes.push((args as { templates: CustomTemplates }).templates);
      return null;
    }
    throw `Command ${name} not found`;
  });
  return writes;
}

async function startEditor() {
  const context = renderInEditor(null, editorTestProps({ registry: buildPackRegistry([], "en") }), [layoutFeature]);
  await waitFor(() => expect(host!.calls.some((call) => call.name === "read_custom_templates")).toBe(true));
  await act(async () => {});
  return context;
}

describe("saving a layout as a custom template", () => {
  it("adds the page's layout, writes the whole list and reports it saved", async () => {
    const writes = templatesHost({ templates: [stored("user-old")] });
    const context = await startEditor();
    await act(() => context().template.applyTemplate("2koma-01", "B5", 5));
    let saved = false;
    await act(async () => {
      saved = await context().template.saveCustomTemplate("Two tiers");
    });
    expect(saved).toBe(true);
    expect(writes).toHaveLength(1);
    expect(writes[0].templates.map((template) => template.name)).toEqual(["user-old", "Two tiers"]);
    expect(context().editor.status).toBe("editor.status.customTemplateSaved");
  });

  it("applies a custom template by its id, on the chosen paper turned its way", async () => {
    templatesHost({ templates: [stored("user-wide", "B5-L")] });
    const context = await startEditor();
    await act(() => context().template.applyTemplate("user-wide", "A4", 5));
    expect(context().editor.page.template).toMatchObject({ id: "user-wide", printPreset: "A4-L" });
    expect(context().editor.page.canvas).toEqual({ width: 1718, height: 1225 });
  });

  it("says a failed write failed, keeping the template for this session", async () => {
    templatesHost({ templates: [] }, { writeFails: true });
    const context = await startEditor();
    await act(async () => {
      expect(await context().template.saveCustomTemplate("Lost")).toBe(true);
    });
    expect(context().editor.status).toBe("editor.status.templatesSaveFailed");
    expect(context().flash.flash?.messageKey).toBe("editor.status.templatesSaveFailed");
    expect(context().customTemplates.templates.map((template) => template.name)).toEqual(["Lost"]);
  });

  it("refuses the 101st template and flashes the limit", async () => {
    const full = Array.from({ length: MAX_CUSTOM_TEMPLATES }, (_, i) => stored(`user-${i}`));
    const writes = templatesHost({ templates: full });
    const context = await startEditor();
    await act(async () => {
      expect(await context().template.saveCustomTemplate("One more")).toBe(false);
    });
    expect(writes).toHaveLength(0);
    expect(context().editor.status).toBe("editor.status.customTemplateLimit");
    expect(context().flash.flash?.messageKey).toBe("editor.status.customTemplateLimit");
    expect(context().customTemplates.templates).toHaveLength(MAX_CUSTOM_TEMPLATES);
  });

  it("writes nothing over a file that could not be read", async () => {
    const writes = templatesHost(
      { templates: [] },
      {
        read: () => {
          throw "I/O error: Permission denied";
        },
      },
    );
    const context = await startEditor();
    await waitFor(() => expect(host!.calls.filter((call) => call.name === "read_custom_templates")).toHaveLength(2));
    await act(async () => {
      expect(await context().template.saveCustomTemplate("Mine")).toBe(false);
    });
    expect(writes).toHaveLength(0);
    expect(context().editor.status).toBe("editor.status.templatesSaveFailed");
  });

  it("tells once that a damaged file was kept aside", async () => {
    let reads = 0;
    templatesHost(
      { templates: [] },
      {
        read: () => {
          reads += 1;
          if (reads === 1) throw "JSON error: EOF while parsing";
          return { templates: [] };
        },
      },
    );
    const context = await startEditor();
    await waitFor(() => expect(context().editor.status).toBe("editor.status.templatesDamaged"));
    expect(context().customTemplates.notice).toBeNull();
    expect(i18n.t("editor.status.templatesDamaged")).toBe(
      "The templates file could not be read; it was kept under another name",
    );
  });
});
