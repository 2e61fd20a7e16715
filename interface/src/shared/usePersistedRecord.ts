import { useCallback, useEffect, useRef, useState } from "react";

/**
 * What the user is told once about a store's file: "damaged" when the host could not use it and kept
 * it aside under another name (the record then starts from what the host answers without it);
 * "unreadable" when it is there but could not be read at all, so it stays as it is and nothing is
 * written to it.
 */
export type StoreNotice = "damaged" | "unreadable";

export interface PersistedRecord<T> {
  record: T;
  /** True once the first read has finished, whether or not it succeeded. */
  loaded: boolean;
  /** The notice the user has not yet been given, until `acknowledgeNotice` is called. */
  notice: StoreNotice | null;
  acknowledgeNotice: () => void;
  /** True once the read has ended without an answer: the file stays where it was, unread. */
  readFailed: boolean;
  /**
   * Makes `change(latest)` current and writes it whole without waiting; a null change keeps the
   * record and writes nothing. Answers whether anything changed. Once the read has failed, changes
   * stay in memory only: a write would replace a file nobody has seen.
   */
  change: (change: (current: T) => T | null) => boolean;
  /**
   * As `change`, but tells how the write ended: null when nothing changed, otherwise a promise of
   * whether the record was written.
   */
  changeWritten: (change: (current: T) => T | null) => Promise<boolean> | null;
}

interface WaitingChange<T> {
  change: (current: T) => T | null;
  /** Whether it still changed the record when made again on the read's answer. */
  changed: boolean;
  done: (written: boolean) => void;
}

/**
 * A record the host keeps in a file: read once when the component mounts (a failed read keeps
 * `initial`), then written whole after every change, a failed write ignored. `read` and `write`
 * must be the same functions at every render.
 *
 * A host that cannot use its file for what it holds moves the file aside before it answers with the
 * failure, so a failed read is tried once more: when the second read succeeds, the file was damaged
 * and kept aside, and `notice` says so. A file the host cannot reach fails both reads and stays,
 * unwritten.
 *
 * A change made before the read has answered shows at once but is written only after the answer,
 * made again on what the file holds: written at once, it would replace the stored record with one
 * built on `initial`, and the answer would then drop the change.
 */
export function usePersistedRecord<T>(
  initial: T,
  read: () => Promise<T>,
  write: (record: T) => Promise<void>,
): PersistedRecord<T> {
  const [record, setRecord] = useState<T>(initial);
  const [loaded, setLoaded] = useState(false);
  const [notice, setNotice] = useState<StoreNotice | null>(null);
  const [readFailed, setReadFailed] = useState(false);
  const unwritable = useRef(false);
  // Several changes in one event build on each other, not on the last rendered record.
  const latest = useRef(record);
  const readStarted = useRef(false);
  const alive = useRef(true);
  const reading = useRef(true);
  const waiting = useRef<WaitingChange<T>[]>([]);

  useEffect(() => {
    alive.current = true;
    // A development double effect must not read twice: the second answer could overwrite a change.
    if (!readStarted.current) {
      readStarted.current = true;
      const take = (answer: T) => {
        let current = answer;
        for (const early of waiting.current) {
          const changed = early.change(current);
          early.changed = changed !== null;
          if (changed !== null) current = changed;
        }
        latest.current = current;
        if (alive.current) setRecord(current);
      };
      // The early changes are written once, together, after the answer; an unmounted editor's too.
      const writeWaiting = () => {
        reading.current = false;
        const early = waiting.current;
        waiting.current = [];
        if (early.length === 0) return;
        const settle = (written: boolean) => early.forEach((change) => change.done(!change.changed || written));
        if (unwritable.current) early.forEach((change) => change.done(false));
        else if (!early.some((change) => change.changed)) settle(true);
        else
          write(latest.current).then(
            () => settle(true),
            () => settle(false),
          );
      };
      read()
        .then(take, () =>
          read().then((answer) => {
            take(answer);
            if (alive.current) setNotice("damaged");
          }),
        )
        .catch(() => {
          unwritable.current = true;
          if (!alive.current) return;
          setReadFailed(true);
          setNotice("unreadable");
        })
        .finally(() => {
          writeWaiting();
          if (alive.current) setLoaded(true);
        });
    }
    return () => {
      alive.current = false;
    };
  }, [read, write]);

  const changeWritten = useCallback(
    (next: (current: T) => T | null): Promise<boolean> | null => {
      const changed = next(latest.current);
      if (changed === null) return null;
      latest.current = changed;
      setRecord(changed);
      if (unwritable.current) return Promise.resolve(false);
      if (reading.current) {
        return new Promise<boolean>((done) => waiting.current.push({ change: next, changed: true, done }));
      }
      return write(changed).then(
        () => true,
        () => false,
      );
    },
    [write],
  );
  const change = useCallback(
    (next: (current: T) => T | null): boolean => changeWritten(next) !== null,
    [changeWritten],
  );

  const acknowledgeNotice = useCallback(() => setNotice(null), []);

  return { record, loaded, notice, acknowledgeNotice, readFailed, change, changeWritten };
}
