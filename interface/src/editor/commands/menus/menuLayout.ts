// A menu as data: titled sections of items, each item a command's name and its arguments. The
// arguments come from what the menu was opened on (its subject: a layer, a panel); the item takes
// its text, whether it is offered and what it does from the command.

import type { EditorContext } from "../../context/EditorContext";
import type { AnyContextCommand } from "../contextCommand";

export interface MenuItemLayout<Subject> {
  /**
   * The command's name, as the editor was assembled with it; or a frame command of the menu's own,
   * which its feature brings with the menu (`frameCommandsIn`).
   */
  readonly command: string | AnyContextCommand;
  readonly args?: (subject: Subject) => readonly unknown[];
  /** Shown only when this holds. */
  readonly shown?: (subject: Subject, context: EditorContext) => boolean;
  /** The menu's own wording, where it names the command differently from its button. */
  readonly labelKey?: (subject: Subject) => string;
  /** The tooltip while the item is off, where the command gives none. */
  readonly disabledReasonKey?: string;
}

export interface MenuSection<Subject> {
  readonly titleKey: string;
  readonly shown?: (subject: Subject, context: EditorContext) => boolean;
  readonly items: readonly MenuItemLayout<Subject>[];
}

export type MenuLayout<Subject> = readonly MenuSection<Subject>[];

export const commandNameOf = (item: MenuItemLayout<never>) =>
  typeof item.command === "string" ? item.command : item.command.name;

/** The frame commands a menu's layout brings along, each once, for its feature's record. */
export function frameCommandsIn(layout: MenuLayout<never>): AnyContextCommand[] {
  const commands = layout.flatMap((section) => section.items.map((item) => item.command));
  return [...new Set(commands.filter((command): command is AnyContextCommand => typeof command !== "string"))];
}
