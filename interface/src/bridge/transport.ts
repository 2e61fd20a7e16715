// The host injects `window.__brindlework` into the page before any script runs: `invoke` sends one
// command (JSON arguments, or a byte array as the raw body), `listen` subscribes to host events and
// `automation` is true only while WebDriver drives the program (`--automation`).
export type CommandArgs = Record<string, unknown> | Uint8Array;

export interface HostTransport {
  invoke(name: string, args?: CommandArgs): Promise<unknown>;
  /** As `invoke`, but a raw reply comes as a Blob: its bytes go into it without an array the page keeps. */
  invokeForBlob?(name: string, args?: CommandArgs): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
  readonly automation?: boolean;
}

declare global {
  interface Window {
    __brindlework?: HostTransport;
  }
}

export function hostTransport(): HostTransport {
  const transport = window.__brindlework;
  if (!transport) throw "the host bridge is not available";
  return transport;
}
