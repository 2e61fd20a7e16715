import { vi } from "vitest";

export type HostHandler = (args: unknown) => unknown;

/**
 * Installs a stand-in for the host bridge. Each command answers through its handler: a returned
 * value resolves, a thrown value rejects (as the host does, with a string). Unknown commands
 * reject like the host's dispatcher.
 */
export function installFakeHost(handlers: Record<string, HostHandler>) {
  const invoke = vi.fn(async (name: string, args?: unknown) => {
    const handler = handlers[name];
    if (!handler) throw `Command ${name} not found`;
    return handler(args);
  });
  window.__brindlework = { invoke, listen: vi.fn(async () => () => {}) };
  const callsOf = (name: string) => invoke.mock.calls.filter(([called]) => called === name).map(([, args]) => args);
  return { invoke, callsOf };
}

export function removeFakeHost() {
  delete window.__brindlework;
}

/** A promise with its resolve and reject in hand, for answers that arrive when the test says. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
