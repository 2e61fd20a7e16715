import { z } from "zod";
import type { AssetKind } from "../document/bubbleOpacity";
import { utf16String } from "../document/textLimits";

export type { AssetKind };

/** The pack shipped with the program: first in every pack order, and the stem of the fallback preset keys. */
export const CORE_PACK_ID = "quorvel-core-v1";

export type Language = "ja" | "en" | "zh";
/** The category groups, one per asset kind. */
export type CategoryGroup = "written" | "effect" | "bubble";

const ASSET_KINDS = ["sfx", "effect", "bubble"] as const;
const CATEGORY_GROUPS = ["written", "effect", "bubble"] as const;

/** The three asset groups of a version-2 manifest, in the order their assets are listed. */
const ASSET_GROUPS = [
  { key: "written", kind: "sfx", group: "written" },
  { key: "effects", kind: "effect", group: "effect" },
  { key: "bubbles", kind: "bubble", group: "bubble" },
] as const;

/**
 * The interface's path rule: every "/"-separated part non-empty and neither "." nor "..". Stricter than
 * the host's, which lets doubled and trailing slashes and inner "." parts through.
 */
export function isSafeAssetPath(path: string): boolean {
  if (path.length === 0 || path.includes("\\") || path.startsWith("/")) return false;
  return path.split("/").every((part) => part.length > 0 && part !== "." && part !== "..");
}

type Issues = z.core.$RefinementCtx;
type Path = (string | number)[];

function reportRepeats(ctx: Issues, items: { id: string; path: Path }[], message: (id: string) => string) {
  const seen = new Set<string>();
  for (const item of items) {
    if (seen.has(item.id)) ctx.addIssue({ code: "custom", message: message(item.id), path: item.path });
    seen.add(item.id);
  }
}

// The schemas are made when the first manifest is checked, not while the page starts: making them is
// a noticeable part of the entry's evaluation, and the host lists the packs only after the first render.
let schemas: ReturnType<typeof makeSchemas> | undefined;
function manifestSchemas(): ReturnType<typeof makeSchemas> {
  return (schemas ??= makeSchemas());
}

function makeSchemas() {
  const identifier = z.string().regex(/^[a-z0-9-]{1,64}$/, "must be 1-64 characters of a-z, 0-9 and -");

  // Three dot-separated whole numbers without leading zeros, then an optional pre-release and build part.
  const SEMANTIC_VERSION =
    /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(-[0-9A-Za-z-]+(\.[0-9A-Za-z-]+)*)?(\+[0-9A-Za-z-]+(\.[0-9A-Za-z-]+)*)?$/;

  const shortText = utf16String(255).min(1);

  const localizedText = z.object({
    ja: shortText,
    en: shortText.optional(),
    zh: shortText.optional(),
  });

  const assetPath = utf16String(500).refine(isSafeAssetPath, { message: "file must be a safe relative path" });

  const sortOrder = z.number().int().min(-Number.MAX_SAFE_INTEGER).max(Number.MAX_SAFE_INTEGER).default(0);

  const colour = z.string().regex(/^#[0-9a-fA-F]{6}$/, "must be # followed by six hexadecimal digits");

  /** One id or a non-empty list of ids; a single id becomes a one-element list. */
  const categoryIdList = z
    .union([identifier, z.array(identifier).min(1)])
    .transform((value) => (typeof value === "string" ? [value] : value));

  /** "categoryId" is taken as "categoryIds" when the latter is absent. */
  function withCategoryIdAlias(value: unknown): unknown {
    if (typeof value !== "object" || value === null || Array.isArray(value)) return value;
    const record = value as Record<string, unknown>;
    if (!("categoryId" in record) || "categoryIds" in record) return value;
    const { categoryId, ...rest } = record;
    return { ...rest, categoryIds: categoryId };
  }

  const assetFields = {
    id: identifier,
    file: assetPath,
    fileHorizontal: assetPath.optional(),
    sortOrder,
    name: localizedText,
  };

  const assetV1 = z.preprocess(
    withCategoryIdAlias,
    z.object({
      ...assetFields,
      category: z.enum(ASSET_KINDS).default("sfx"),
      categoryIds: categoryIdList.default([]),
    }),
  );

  // A version-2 asset's kind comes from its group, so its own `category` is dropped.
  const assetV2 = z.preprocess(withCategoryIdAlias, z.object({ ...assetFields, categoryIds: categoryIdList }));

  const category = z.object({
    id: identifier,
    group: z.enum(CATEGORY_GROUPS),
    sortOrder,
    name: localizedText,
  });

  const colorPreset = z.object({
    id: identifier,
    fill: colour,
    stroke: colour,
    sortOrder,
    name: localizedText.optional(),
  });

  const finite = z.number().refine(Number.isFinite, "must be finite");
  const positive = finite.refine((value) => value > 0, "must be greater than 0");

  const templatePanel = z.object({
    id: identifier,
    points: z
      .array(z.tuple([finite, finite]))
      .min(3)
      .max(64),
  });

  const template = z.object({
    id: identifier,
    name: localizedText,
    width: positive,
    height: positive,
    panels: z.array(templatePanel).min(1).max(20),
    sortOrder,
    printPreset: utf16String(64).optional(),
  });

  const manifestFields = {
    id: identifier,
    version: z.string().regex(SEMANTIC_VERSION, "must be a semantic version"),
    author: utf16String(255).min(1),
    name: localizedText,
    description: localizedText.optional(),
    categories: z.array(category).default([]),
    colorPresets: z.array(colorPreset).default([]),
    templates: z.array(template).max(60).default([]),
  };

  const manifestV1 = z.object({
    manifestVersion: z.literal(1),
    ...manifestFields,
    sfx: z.array(assetV1).default([]),
  });

  const manifestV2 = z.object({
    manifestVersion: z.literal(2),
    ...manifestFields,
    assets: z.object({
      written: z.array(assetV2).default([]),
      effects: z.array(assetV2).default([]),
      bubbles: z.array(assetV2).default([]),
    }),
  });

  function checkShared(
    manifest: z.output<typeof manifestV1> | z.output<typeof manifestV2>,
    assets: { id: string; path: Path }[],
    ctx: Issues,
  ) {
    reportRepeats(ctx, assets, (id) => `duplicate asset id: ${id}`);
    reportRepeats(
      ctx,
      manifest.categories.map((c, i) => ({ id: c.id, path: ["categories", i, "id"] })),
      (id) => `duplicate category id: ${id}`,
    );
    reportRepeats(
      ctx,
      manifest.templates.map((t, i) => ({ id: t.id, path: ["templates", i, "id"] })),
      (id) => `duplicate template id: ${id}`,
    );
    manifest.templates.forEach((t, ti) =>
      reportRepeats(
        ctx,
        t.panels.map((p, pi) => ({ id: p.id, path: ["templates", ti, "panels", pi, "id"] })),
        (id) => `duplicate panel id: ${id}`,
      ),
    );
    reportRepeats(
      ctx,
      manifest.colorPresets.map((c, i) => ({ id: c.id, path: ["colorPresets", i, "id"] })),
      (id) => `duplicate color preset id: ${id}`,
    );
  }

  const checkedV1 = manifestV1.superRefine((manifest, ctx) => {
    checkShared(
      manifest,
      manifest.sfx.map((a, i) => ({ id: a.id, path: ["sfx", i, "id"] })),
      ctx,
    );
  });

  const checkedV2 = manifestV2.superRefine((manifest, ctx) => {
    // The first of repeated category ids decides, as on the host (the repeat is an issue of its own).
    const groupOf = new Map<string, CategoryGroup>();
    for (const c of manifest.categories) if (!groupOf.has(c.id)) groupOf.set(c.id, c.group);
    const assets: { id: string; path: Path }[] = [];
    for (const { key, group } of ASSET_GROUPS) {
      manifest.assets[key].forEach((asset, i) => {
        assets.push({ id: asset.id, path: ["assets", key, i, "id"] });
        const onAsset = new Set<string>();
        asset.categoryIds.forEach((categoryId, ci) => {
          const path = ["assets", key, i, "categoryIds", ci];
          if (onAsset.has(categoryId)) {
            ctx.addIssue({ code: "custom", message: `duplicate category ${categoryId} on asset ${asset.id}`, path });
          } else if (groupOf.get(categoryId) !== group) {
            ctx.addIssue({ code: "custom", message: `category ${categoryId} does not belong to ${group}`, path });
          }
          onAsset.add(categoryId);
        });
      });
    }
    checkShared(manifest, assets, ctx);
  });

  const packManifestSchema = z.discriminatedUnion("manifestVersion", [checkedV1, checkedV2]);

  return { localizedText, category, colorPreset, templatePanel, template, packManifestSchema };
}

type ManifestSchemas = ReturnType<typeof makeSchemas>;

export type LocalizedText = z.output<ManifestSchemas["localizedText"]>;
export type PackCategory = z.output<ManifestSchemas["category"]>;
export type ColorPreset = z.output<ManifestSchemas["colorPreset"]>;
export type PackTemplatePanel = z.output<ManifestSchemas["templatePanel"]>;
export type PackTemplate = z.output<ManifestSchemas["template"]>;

/** One piece of artwork, with its kind in `category` whatever the manifest version. */
export interface SfxAsset {
  id: string;
  file: string;
  fileHorizontal?: string;
  sortOrder: number;
  category: AssetKind;
  categoryIds: string[];
  name: LocalizedText;
}

/** A manifest of either version in the version-1 shape: every asset in `sfx`, no `assets`. */
export interface PackManifest {
  manifestVersion: 1 | 2;
  id: string;
  version: string;
  author: string;
  name: LocalizedText;
  description?: LocalizedText;
  categories: PackCategory[];
  sfx: SfxAsset[];
  colorPresets: ColorPreset[];
  templates: PackTemplate[];
}

/** Checks one manifest as the host lists it and normalises it; throws the validator's error. */
export function parsePackManifest(value: unknown): PackManifest {
  const parsed = manifestSchemas().packManifestSchema.parse(value);
  if (parsed.manifestVersion === 1) return parsed;
  const { assets, ...rest } = parsed;
  const sfx = ASSET_GROUPS.flatMap(({ key, kind }) =>
    assets[key].map((asset): SfxAsset => ({ ...asset, category: kind })),
  );
  return {
    manifestVersion: 2,
    id: rest.id,
    version: rest.version,
    author: rest.author,
    name: rest.name,
    ...(rest.description !== undefined ? { description: rest.description } : {}),
    categories: rest.categories,
    sfx,
    colorPresets: rest.colorPresets,
    templates: rest.templates,
  };
}
