// Test helpers for menus: an assembly whose commands keep their text and rules but only record
// what they were asked to run.
import { assembleEditor, type EditorAssembly, type EditorFeature } from "../../assembly/editorFeatures";

/** Each run as "<name> <arg> <arg>", objects by their `id`; `names` renames commands in the record. */
export function recordingAssembly(features: readonly EditorFeature[] = [], names: Record<string, string> = {}) {
  const calls: string[] = [];
  const assembly = assembleEditor(features);
  const word = (arg: unknown) =>
    typeof arg === "object" && arg !== null && "id" in arg ? String((arg as { id: unknown }).id) : String(arg);
  const recording: EditorAssembly = {
    ...assembly,
    commands: {
      list: assembly.commands.list,
      has: assembly.commands.has,
      named(name) {
        const command = assembly.commands.named(name);
        return {
          ...command,
          run: (_context, ...args: unknown[]) => calls.push([names[name] ?? name, ...args.map(word)].join(" ")),
        };
      },
    },
  };
  return { assembly: recording, calls };
}
