import { hostTransport } from "./transport";

// The host's framework services ("plugin:" names): native dialogs and events.
export interface DialogFilter {
  name: string;
  extensions: string[];
}

export async function openFileDialog(options: { filters?: DialogFilter[]; title?: string }): Promise<string | null> {
  return (await hostTransport().invoke("plugin:dialog|open", {
    options: { multiple: false, directory: false, ...options },
  })) as string | null;
}

export async function saveFileDialog(options: {
  filters?: DialogFilter[];
  defaultPath?: string;
  title?: string;
}): Promise<string | null> {
  return (await hostTransport().invoke("plugin:dialog|save", { options })) as string | null;
}

export type MessageKind = "info" | "warning" | "error";
export type MessageButtons = "Ok" | "OkCancel" | "YesNo";

/** Shows a native message box; resolves with the label of the button pressed ("Ok", "Cancel", ...). */
export async function messageDialog(
  message: string,
  options: { kind: MessageKind; buttons: MessageButtons; title?: string },
): Promise<string> {
  return (await hostTransport().invoke("plugin:dialog|message", { message, ...options })) as string;
}

export type DragDropEvent =
  | { type: "enter"; paths: string[]; position: { x: number; y: number } }
  | { type: "over"; position: { x: number; y: number } }
  | { type: "leave" }
  | { type: "drop"; paths: string[]; position: { x: number; y: number } };

/** Files dragged onto the window, with their paths and the position in physical pixels. */
export function listenDragDrop(handler: (event: DragDropEvent) => void): Promise<() => void> {
  return hostTransport().listen("drag-drop", (payload) => handler(payload as DragDropEvent));
}
