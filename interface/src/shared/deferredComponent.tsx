// Components that the first screen does not show, loaded after it. Each is a split chunk: drawn at
// once when its module has arrived (the editor asks for them all once its first screen is drawn),
// or else as soon as it arrives.

import { lazy, useState, type ComponentType, type FunctionComponent } from "react";

export interface DeferredComponent<P extends object> extends FunctionComponent<P> {
  /** Starts loading the module, once; resolves when it has arrived. */
  preload(): Promise<void>;
}

export function deferredComponent<P extends object>(load: () => Promise<ComponentType<P>>): DeferredComponent<P> {
  let loaded: ComponentType<P> | null = null;
  let loading: Promise<ComponentType<P>> | null = null;
  const start = () =>
    (loading ??= load().then((component) => {
      loaded = component;
      return component;
    }));
  const Lazy = lazy(() => start().then((component) => ({ default: component })));
  function Deferred(props: P) {
    // Chosen once per mount: switching from the lazy wrapper to the module's own component later
    // would mount it anew and lose its state.
    const [Shown] = useState<ComponentType<P>>(() => loaded ?? Lazy);
    return <Shown {...props} />;
  }
  Deferred.preload = () => start().then(() => undefined);
  return Deferred;
}

export function isDeferredComponent(value: unknown): value is DeferredComponent<object> {
  return typeof value === "function" && typeof (value as Partial<DeferredComponent<object>>).preload === "function";
}

/** Runs `work` once the next frame has been drawn; returns its cancellation. */
export function afterNextPaint(work: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(work, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    if (timer !== undefined) clearTimeout(timer);
  };
}

/** Loads every deferred component among `components` in the background; a failure shows when one is drawn. */
export function preloadDeferred(components: Iterable<unknown>): void {
  for (const component of components) if (isDeferredComponent(component)) component.preload().catch(() => {});
}
