// Test helper: a fake `window.__brindlework` that records every call and answers through a handler.
import type { CommandArgs, HostTransport } from "../bridge/transport";

export interface RecordedCall {
  name: string;
  args: CommandArgs | undefined;
}

export type HostHandler = (name: string, args: CommandArgs | undefined, calls: RecordedCall[]) => unknown;

export interface HostStub {
  calls: RecordedCall[];
  /** The most calls that were waiting for an answer at one time. */
  maxInFlight(): number;
  remove(): void;
}

/** A handler's thrown value becomes the call's rejection, as the bridge rejects with the error text. */
export function stubHost(handler: HostHandler): HostStub {
  const calls: RecordedCall[] = [];
  let inFlight = 0;
  let most = 0;
  const transport: HostTransport = {
    async invoke(name, args) {
      calls.push({ name, args });
      inFlight += 1;
      most = Math.max(most, inFlight);
      try {
        await Promise.resolve();
        return handler(name, args, calls);
      } finally {
        inFlight -= 1;
      }
    },
    listen: async () => () => {},
  };
  window.__brindlework = transport;
  return {
    calls,
    maxInFlight: () => most,
    remove() {
      delete window.__brindlework;
    },
  };
}
