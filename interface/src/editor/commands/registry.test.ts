import { describe, expect, it, vi } from "vitest";
import { assembleEditor, type EditorFeature } from "../assembly/editorFeatures";
import { defineCommand } from "./command";
import { createEditor, type Editor } from "./editor";

// A feature's command, named nowhere in the core: it names the active page.
const namePage = defineCommand({
  name: "namePage",
  labelKey: (name: string) => (name === "" ? "sample.unnamePage" : "sample.namePage"),
  history: "step",
  editsPage: (state) => state.page,
  enabled: (_state, name: string) => name.length <= 10,
  run(store, name: string): string {
    store.recordStep();
    store.replacePage(store.getState().page.id, (page) => ({ ...page, name }));
    return `named ${name}`;
  },
});
const sampleFeature: EditorFeature = { name: "sample", documentCommands: [namePage] };

// The sample is no command of the application, so it is called by a name the types do not know.
const run = (editor: Editor, name: string, ...args: unknown[]) =>
  (editor.run as (name: string, ...args: unknown[]) => unknown)(name, ...args);
const isEnabled = (editor: Editor, name: string, ...args: unknown[]) =>
  (editor.isEnabled as (name: string, ...args: unknown[]) => boolean)(name, ...args);

function assembled() {
  const assembly = assembleEditor([sampleFeature]);
  const onStatus = vi.fn();
  const editor = createEditor({ commands: assembly.documentCommands, onStatus });
  return { assembly, editor, onStatus };
}

describe("document commands brought by features", () => {
  it("runs a feature's command by name, as one step of the history", () => {
    const { editor } = assembled();
    expect(run(editor, "namePage", "Opening")).toBe("named Opening");
    expect(editor.getState().page.name).toBe("Opening");
    expect(editor.history.heldSnapshots()).toHaveLength(1);
    editor.history.undo();
    expect(editor.getState().page.name).toBeUndefined();
    // The bound function runs it the same way.
    (editor as unknown as Record<string, (name: string) => unknown>).namePage("Closing");
    expect(editor.getState().page.name).toBe("Closing");
  });

  it("holds the command to the runner's rules: a locked page refuses it before it runs", () => {
    const { editor, onStatus } = assembled();
    const spy = vi.spyOn(namePage, "run");
    editor.replacePage(editor.getState().page.id, (page) => ({ ...page, locked: true }));
    onStatus.mockClear();

    expect(isEnabled(editor, "namePage", "Opening")).toBe(false);
    expect(run(editor, "namePage", "Opening")).toBeUndefined();

    expect(spy).not.toHaveBeenCalled();
    expect(editor.getState().page.name).toBeUndefined();
    expect(editor.getState().status).toBe("editor.status.pageLocked");
    spy.mockRestore();
  });

  it("offers the command to menus and keys with its own label and enabled rule", () => {
    const { assembly, editor } = assembled();
    const command = assembly.commands.named("namePage");
    const context = { editor } as unknown as Parameters<typeof command.run>[0];
    expect(command.labelKey).toBeTypeOf("function");
    expect((command.labelKey as (c: typeof context, name: string) => string)(context, "")).toBe("sample.unnamePage");
    expect(command.enabled?.(context, "a much longer name")).toBe(false);
    expect(command.enabled?.(context, "Opening")).toBe(true);
    command.run(context, "Opening");
    expect(editor.getState().page.name).toBe("Opening");
  });

  it("knows only the commands it was assembled with, beside the core's own", () => {
    const editor = createEditor();
    expect(() => run(editor, "namePage", "Opening")).toThrow("unknown editor command: namePage");
    // The core's own commands are always there.
    run(editor, "setReadingDirection", "ltr");
    expect(editor.getState().project.readingDirection).toBe("ltr");
  });

  it.each([
    [
      "two features",
      [sampleFeature, { name: "copy", documentCommands: [namePage] }],
      "editor features sample and copy both bring the command namePage",
    ],
    [
      "a feature and the core",
      [{ name: "undoer", documentCommands: [{ ...namePage, name: "undo" }] }],
      "two editor commands are named undo",
    ],
  ] as const)("refuses one name brought by %s, at assembly", (_case, features, message) => {
    expect(() => assembleEditor(features as readonly EditorFeature[])).toThrow(message);
  });
});
