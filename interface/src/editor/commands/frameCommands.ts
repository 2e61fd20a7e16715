// Every command the frame's controls can name: the document commands of the runner, seen through
// the editor's runner, the frame's own, and those the features bring. Menus, buttons and keys look
// a command up here by its name.

import { frameCommandOf, type AnyContextCommand } from "./contextCommand";
import { coreFrameCommands, type ToolHistorySource } from "./frame";
import type { CommandRegistry } from "./registry";

export interface FrameCommands {
  /** In the order keys are matched: the first whose test matches a press takes it. */
  readonly list: readonly AnyContextCommand[];
  named(name: string): AnyContextCommand;
  /** Whether the editor was assembled with a command of that name. */
  has(name: string): boolean;
}

/** Joins the commands; one name given twice is a wiring mistake, said at start. */
export function frameCommands(
  featureCommands: readonly AnyContextCommand[],
  documentCommands: CommandRegistry,
  toolHistories: readonly ToolHistorySource[] = [],
): FrameCommands {
  const list = [...documentCommands.list.map(frameCommandOf), ...coreFrameCommands(toolHistories), ...featureCommands];
  const byName = new Map<string, AnyContextCommand>();
  for (const command of list) {
    if (byName.has(command.name)) throw new Error(`two editor commands are named ${command.name}`);
    byName.set(command.name, command);
  }
  return {
    list,
    named(name) {
      const command = byName.get(name);
      if (!command) throw new Error(`unknown editor command: ${name}`);
      return command;
    },
    has: (name) => byName.has(name),
  };
}
