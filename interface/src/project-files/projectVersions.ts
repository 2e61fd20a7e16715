// Reading "project.json" of any supported version: version 3 as it stands, version 2 migrated.

import { z } from "zod";
import {
  FIRST_PAGE_ID,
  LEGACY_PROJECT_VERSION,
  MAX_LAYERS,
  MAX_REQUIRED_PACKS,
  PROJECT_FORMAT,
  PROJECT_VERSION,
  ProjectFileTooNewError,
  backgroundEntryPath,
  documentSchemas,
  layerImageEntryPath,
  panelImageEntryPath,
  parseProject,
  refineUniqueRequiredPacks,
  type Layer,
  type ProjectDocument,
} from "../document";

/**
 * The one-page document of version 2; its records follow the version 3 rules. Made on first use, as
 * those are.
 */
export const ProjectV2Schema = z.lazy(() => {
  const {
    EditorStateSchema,
    EntryPathSchema,
    ImageTransformSchema,
    LayerSchema,
    PageSchema,
    PageTemplateSchema,
    RequiredPackSchema,
  } = documentSchemas();
  return z
    .object({
      format: z.literal(PROJECT_FORMAT),
      version: z.literal(LEGACY_PROJECT_VERSION),
      requiredPacks: z.array(RequiredPackSchema).max(MAX_REQUIRED_PACKS),
      canvas: PageSchema.shape.canvas,
      backgroundFile: EntryPathSchema.optional(),
      backgroundTransform: ImageTransformSchema.optional(),
      template: PageTemplateSchema.optional(),
      layers: z.array(LayerSchema).max(MAX_LAYERS),
      editor: EditorStateSchema.omit({ activePageId: true }),
    })
    .superRefine(refineUniqueRequiredPacks);
});

export type ProjectV2Document = z.output<typeof ProjectV2Schema>;

/**
 * Old entry path to the new paths that take its picture. One old entry may be named by several
 * records (the same picture as background and layer), so each keeps a copy under its own name.
 */
export type EntryRenames = ReadonlyMap<string, readonly string[]>;

export interface ParsedProject {
  project: ProjectDocument;
  /** Empty unless the document was migrated. */
  entryPaths: EntryRenames;
}

/** Moves the single page of a version 2 document to "page-1" and its pictures to that page's paths. */
export function migrateProjectV2(legacy: ProjectV2Document): ParsedProject {
  const renames = new Map<string, string[]>();
  const rename = (oldPath: string, newPath: string): string => {
    const targets = renames.get(oldPath) ?? [];
    if (!targets.includes(newPath)) targets.push(newPath);
    renames.set(oldPath, targets);
    return newPath;
  };

  const pageId = FIRST_PAGE_ID;
  const layers = legacy.layers.map((layer): Layer =>
    layer.type === "image" && layer.imageFile !== undefined
      ? { ...layer, imageFile: rename(layer.imageFile, layerImageEntryPath(pageId, layer.id)) }
      : layer,
  );
  const template = legacy.template && {
    ...legacy.template,
    panels: legacy.template.panels.map((panel) =>
      panel.imageFile !== undefined
        ? { ...panel, imageFile: rename(panel.imageFile, panelImageEntryPath(pageId, panel.id)) }
        : panel,
    ),
  };

  const migrated = {
    format: PROJECT_FORMAT,
    version: PROJECT_VERSION,
    requiredPacks: legacy.requiredPacks,
    readingDirection: "rtl",
    pages: [
      {
        id: pageId,
        canvas: legacy.canvas,
        ...(legacy.backgroundFile !== undefined
          ? { backgroundFile: rename(legacy.backgroundFile, backgroundEntryPath(pageId)) }
          : {}),
        ...(legacy.backgroundTransform !== undefined ? { backgroundTransform: legacy.backgroundTransform } : {}),
        ...(template !== undefined ? { template } : {}),
        layers,
      },
    ],
    editor: { ...legacy.editor, activePageId: pageId },
  };
  // Checked as version 3 now, so a path built from an odd layer id fails the open, not a later save.
  return { project: parseProject(migrated), entryPaths: renames };
}

/**
 * The version 3 document of any "project.json" value. Version 2 is migrated; a version above the
 * supported one is named as such before any schema check; everything else must pass the current schema.
 */
export function parseProjectDocument(value: unknown): ParsedProject {
  const version = typeof value === "object" && value !== null ? (value as { version?: unknown }).version : undefined;
  if (typeof version === "number" && version > PROJECT_VERSION) throw new ProjectFileTooNewError(version);
  if (version === LEGACY_PROJECT_VERSION) return migrateProjectV2(ProjectV2Schema.parse(value));
  return { project: parseProject(value), entryPaths: new Map() };
}
