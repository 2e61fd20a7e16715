// Queries on the packs a document lists as required.

import type { ProjectDocument, RequiredPack } from "./schema";

/** The required packs that are not installed, in list order. */
export function missingRequiredPacks(project: ProjectDocument, installed: ReadonlySet<string>): RequiredPack[] {
  return project.requiredPacks.filter((pack) => !installed.has(pack.id));
}
