// The custom templates store of the editor context: read once when the editor mounts, written
// whole after every change.

import { useCallback, useMemo } from "react";
import { usePersistedRecord, type StoreNotice } from "../../shared/usePersistedRecord";
import {
  EMPTY_CUSTOM_TEMPLATES,
  MAX_CUSTOM_TEMPLATES,
  fetchCustomTemplates,
  storeCustomTemplates,
  type CustomTemplate,
  type CustomTemplates,
} from "./customTemplates";

/** The host could not use the custom templates' file and kept it under another name. */
export const TEMPLATES_DAMAGED_STATUS = "editor.status.templatesDamaged";
/** The custom templates' file is there but could not be read: it is left as it is and not written. */
export const TEMPLATES_UNREADABLE_STATUS = "editor.status.templatesUnreadable";

/**
 * What adding gave: the list was full; the list could not be read (so a write would replace the
 * author's file unseen) or is still being read; or the template joined the list, with how its write ended.
 */
export type AddTemplateOutcome =
  { kind: "full" } | { kind: "unavailable" } | { kind: "added"; written: Promise<boolean> };

export interface CustomTemplatesStore {
  templates: readonly CustomTemplate[];
  /** Fewer than 100 templates. */
  canAdd: boolean;
  add: (template: CustomTemplate) => AddTemplateOutcome;
  /** Drops the template; answers whether the list was written (true when there was nothing to drop). */
  remove: (id: string) => Promise<boolean>;
  find: (id: string) => CustomTemplate | undefined;
  /** What the editor tells the user once about the templates file, then acknowledges. */
  notice: StoreNotice | null;
  acknowledgeNotice: () => void;
}

export function useCustomTemplates(): CustomTemplatesStore {
  const { record, loaded, readFailed, notice, acknowledgeNotice, changeWritten } = usePersistedRecord<CustomTemplates>(
    EMPTY_CUSTOM_TEMPLATES,
    fetchCustomTemplates,
    storeCustomTemplates,
  );
  const { templates } = record;
  const writable = loaded && !readFailed;

  const add = useCallback(
    (template: CustomTemplate): AddTemplateOutcome => {
      if (!writable) return { kind: "unavailable" };
      let full = false;
      const written = changeWritten((current) => {
        full = current.templates.length >= MAX_CUSTOM_TEMPLATES;
        return full ? null : { templates: [...current.templates, template] };
      });
      return written === null || full ? { kind: "full" } : { kind: "added", written };
    },
    [writable, changeWritten],
  );

  const remove = useCallback(
    (id: string): Promise<boolean> =>
      changeWritten((current) =>
        current.templates.some((template) => template.id === id)
          ? { templates: current.templates.filter((template) => template.id !== id) }
          : null,
      ) ?? Promise.resolve(true),
    [changeWritten],
  );

  const find = useCallback((id: string) => templates.find((template) => template.id === id), [templates]);

  return useMemo(
    () => ({
      templates,
      canAdd: templates.length < MAX_CUSTOM_TEMPLATES,
      add,
      remove,
      find,
      notice,
      acknowledgeNotice,
    }),
    [templates, add, remove, find, notice, acknowledgeNotice],
  );
}
