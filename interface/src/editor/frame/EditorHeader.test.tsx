import { act, cleanup, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { renderInEditor } from "../../app/appTesting";
import { i18n, initI18n } from "../../i18n";
import { pagesFeature } from "../../pages";
import { assembleEditor, EditorAssemblyProvider, type EditorAssembly } from "../assembly/editorFeatures";
import type { AnyContextCommand } from "../commands/contextCommand";
import { EditorHeader } from "./EditorHeader";
import { ViewPill } from "./ViewPill";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

/** The assembly with one of its commands replaced by `change` of it. */
function withCommand(
  assembly: EditorAssembly,
  name: string,
  change: (command: AnyContextCommand) => AnyContextCommand,
): EditorAssembly {
  const changed = change(assembly.commands.named(name));
  return {
    ...assembly,
    commands: {
      list: assembly.commands.list.map((command) => (command.name === name ? changed : command)),
      named: (wanted) => (wanted === name ? changed : assembly.commands.named(wanted)),
      has: assembly.commands.has,
    },
  };
}

const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

describe("the header's controls", () => {
  it("are offered as their commands allow, and run them", () => {
    const context = renderInEditor(
      <EditorHeader currentPath={null} fileName="New project" pageCount={1} exportFormat="png" />,
    );
    expect([button("Undo").disabled, button("Redo").disabled]).toEqual([true, true]);

    act(() => void context().editor.updatePage((page) => ({ ...page, name: "one" })));
    expect([button("Undo").disabled, button("Redo").disabled]).toEqual([false, true]);
    act(() => button("Undo").click());
    expect(context().editor.page.name).toBeUndefined();
    expect([button("Undo").disabled, button("Redo").disabled]).toEqual([true, false]);
  });

  it("show their command's text and rule, whatever the command says", () => {
    const assembly = withCommand(assembleEditor([]), "undoInTool", (command) => ({
      ...command,
      labelKey: ({ editor }) => (editor.page.name === "ready" ? "editor.header.save" : "editor.header.open"),
      enabled: ({ editor }) => editor.page.name === "ready",
    }));
    const context = renderInEditor(
      <EditorAssemblyProvider value={assembly}>
        <EditorHeader currentPath={null} fileName="New project" pageCount={1} exportFormat="png" />
      </EditorAssemblyProvider>,
    );
    const history = () => document.querySelector<HTMLButtonElement>(".tvk-header-icon-btn")!;
    expect([history().getAttribute("aria-label"), history().title, history().disabled]).toEqual(["Open", "Open", true]);

    act(() => void context().editor.updatePage((page) => ({ ...page, name: "ready" })));
    expect([history().getAttribute("aria-label"), history().title, history().disabled]).toEqual([
      "Save",
      "Save",
      false,
    ]);
  });

  it("leave out a command the editor was assembled without", () => {
    const assembly = assembleEditor([]);
    const without: EditorAssembly = {
      ...assembly,
      commands: {
        list: assembly.commands.list.filter((command) => command.name !== "redoInTool"),
        named: assembly.commands.named,
        has: (name) => name !== "redoInTool" && assembly.commands.has(name),
      },
    };
    renderInEditor(
      <EditorAssemblyProvider value={without}>
        <EditorHeader currentPath={null} fileName="New project" pageCount={1} exportFormat="png" />
      </EditorAssemblyProvider>,
    );
    expect(button("Undo")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Redo" })).toBeNull();
  });
});

describe("the view pill's page steps", () => {
  it("are named and offered by the page step, at either end of the list", () => {
    const context = renderInEditor(<ViewPill pageIndex={0} pageCount={2} zoom={1} />, undefined, [pagesFeature]);
    act(() => void context().editor.run("addPage"));
    act(() => void context().editor.run("selectPage", context().editor.project.pages[0].id));
    expect([button("Previous page").disabled, button("Next page").disabled]).toEqual([true, false]);

    act(() => button("Next page").click());
    expect(context().editor.page.id).toBe(context().editor.project.pages[1].id);
    expect([button("Previous page").disabled, button("Next page").disabled]).toEqual([false, true]);
  });
});
