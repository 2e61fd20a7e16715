// A 2D context for tests that records every property set and method call in order. Text is
// measured at half the font size per character; gradients and canvases are plain records.

export type Recorded = { kind: "set"; name: string; value: unknown } | { kind: "call"; name: string; args: unknown[] };

export interface RecordedGradient {
  gradient: [number, number, number, number];
  stops: [number, string][];
}

export interface RecordingContext {
  /** The context to hand to a drawer. */
  context: CanvasRenderingContext2D;
  log: Recorded[];
  /** The calls of one method, in order. */
  calls(name: string): unknown[][];
  /** The value of a property at the time of each call of `method`. */
  stateAt(method: string, property: string): unknown[];
}

const fontSize = (font: unknown) => Number.parseFloat(String(font)) || 10;

export function recordingContext(canvas: unknown = null): RecordingContext {
  const log: Recorded[] = [];
  const state: Record<string, unknown> = {
    globalAlpha: 1,
    globalCompositeOperation: "source-over",
    font: "10px sans-serif",
  };
  const saved: Record<string, unknown>[] = [];
  const special: Record<string, (...args: unknown[]) => unknown> = {
    measureText: (text) => ({ width: [...String(text)].length * fontSize(state.font) * 0.5 }),
    createLinearGradient: (...args) => {
      const gradient: RecordedGradient = { gradient: args as RecordedGradient["gradient"], stops: [] };
      return {
        ...gradient,
        addColorStop: (offset: number, color: string) => gradient.stops.push([offset, color]),
        record: gradient,
      };
    },
    save: () => saved.push({ ...state }),
    restore: () => Object.assign(state, saved.pop() ?? {}),
  };
  const context = new Proxy({} as CanvasRenderingContext2D, {
    get(_target, name: string) {
      if (name === "canvas") return canvas;
      if (name in state) return state[name];
      return (...args: unknown[]) => {
        log.push({ kind: "call", name, args });
        return special[name]?.(...args);
      };
    },
    set(_target, name: string, value) {
      state[name] = value;
      log.push({ kind: "set", name, value });
      return true;
    },
  });
  const calls = (name: string) =>
    log.flatMap((entry) => (entry.kind === "call" && entry.name === name ? [entry.args] : []));
  const stateAt = (method: string, property: string) => {
    let value: unknown;
    const values: unknown[] = [];
    for (const entry of log) {
      if (entry.kind === "set" && entry.name === property) value = entry.value;
      if (entry.kind === "call" && entry.name === method) values.push(value);
    }
    return values;
  };
  return { context, log, calls, stateAt };
}
