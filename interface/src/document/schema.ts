// The project document ("project.json", version 3) and its validation.
//
// Keys with a default receive it when absent, so they are written on save. Keys whose absence
// itself means something (hasCover, locked, opacity, ...) are optional and stay absent: never give
// them a schema default. Unknown keys are dropped at every level.

import { z } from "zod";
import { PRINT_PRESETS } from "./paper";
import { utf16String } from "./textLimits";

export const PROJECT_FORMAT = "tavrinok-studio";
export const PROJECT_VERSION = 3;
export const LEGACY_PROJECT_VERSION = 2;
export const MAX_PAGES = 200;
export const MAX_LAYERS = 100;
export const MAX_PANELS = 20;
export const MAX_CANVAS_SIDE = 4096;
export const MAX_UPLOADS = 200;
export const MAX_REQUIRED_PACKS = 100;
export const MAX_NAME_LENGTH = 255;
export const MAX_TEXT_LENGTH = 500;
export const MAX_ENTRY_PATH_LENGTH = 500;
export const MAX_ID_LENGTH = 64;
/** A page's template id may be a pack template key: pack id, "/" and the pack's template id. */
export const MAX_TEMPLATE_ID_LENGTH = 2 * MAX_ID_LENGTH + 1;

export const TRAVERSAL_MESSAGE = "archive entry must not contain traversal segments";
export const IMAGE_SOURCE_MESSAGE = "exactly one of imageFile or svgSource must be set";

/** Flags every required pack whose id an earlier entry already names; shared by each document version. */
export function refineUniqueRequiredPacks(
  project: { readonly requiredPacks: readonly { readonly id: string }[] },
  ctx: z.RefinementCtx,
): void {
  const packIds = new Set<string>();
  project.requiredPacks.forEach((pack, index) => {
    if (packIds.has(pack.id)) {
      ctx.addIssue({
        code: "custom",
        message: `duplicate required pack: ${pack.id}`,
        path: ["requiredPacks", index, "id"],
      });
    }
    packIds.add(pack.id);
  });
}

// The schemas are made when the first document is checked, not while the page starts: making them is
// a noticeable part of the entry's evaluation, and no document is read before the first screen.
let schemas: DocumentSchemas | undefined;
/** The document's schemas, made on first use. */
export function documentSchemas(): DocumentSchemas {
  return (schemas ??= makeDocumentSchemas());
}

type DocumentSchemas = ReturnType<typeof makeDocumentSchemas>;

function makeDocumentSchemas() {
  // zod 4 numbers are finite: NaN and the infinities fail.
  const finite = () => z.number();
  const scaleValue = () => z.number().min(0.05).max(10);
  const positive = () => z.number().gt(0);
  const unitInterval = () => z.number().min(0).max(1);

  const IdSchema = utf16String(MAX_ID_LENGTH).min(1);
  const NameSchema = utf16String(MAX_NAME_LENGTH);
  /** Free form: the interface writes "#" and six or eight hex digits, but the model does not check. */
  const ColorSchema = utf16String(20);

  const EntryPathSchema = utf16String(MAX_ENTRY_PATH_LENGTH)
    .min(1)
    .regex(/^[^/\\]+(?:\/[^/\\]+)*$/, {
      message: 'archive entry must be non-empty segments joined by single "/" without "\\"',
    })
    .refine((path) => !path.split("/").some((segment) => segment === "." || segment === ".."), {
      message: TRAVERSAL_MESSAGE,
    });

  const PackIdSchema = z.string().regex(/^[a-z0-9-]{1,64}$/, { message: "pack id must be 1 to 64 of a-z, 0-9 and -" });
  const AssetKeySchema = z
    .string()
    .regex(/^[a-z0-9-]{1,64}\/[a-z0-9-]{1,64}$/, { message: 'asset key must be a pack id, "/" and an asset id' });

  const PrintPresetSchema = z.enum(PRINT_PRESETS);

  const localizedName = () => utf16String(MAX_NAME_LENGTH).min(1);
  const LocalizedTextSchema = z.object({
    ja: localizedName(),
    en: localizedName().optional(),
    zh: localizedName().optional(),
  });

  const RequiredPackSchema = z.object({
    id: PackIdSchema,
    name: LocalizedTextSchema,
  });

  const UploadSchema = z.object({
    id: IdSchema,
    name: NameSchema,
    file: EntryPathSchema,
    width: positive(),
    height: positive(),
  });

  const CropRectSchema = z.object({
    x: z.number().min(0),
    y: z.number().min(0),
    width: positive(),
    height: positive(),
  });

  const GradientSchema = z.object({
    type: z.literal("linear"),
    from: ColorSchema,
    to: ColorSchema,
    angle: z.number().min(0).max(360),
  });

  const PointSchema = z.object({ x: finite(), y: finite() });

  const BubbleTailSchema = z.object({
    baseStart: PointSchema,
    tip: PointSchema,
    baseEnd: PointSchema,
    shape: z.enum(["triangle", "thought"]).default("triangle"),
    curveStart: PointSchema.optional(),
    curveEnd: PointSchema.optional(),
  });

  const ImageTransformSchema = z.object({
    offsetX: finite().default(0),
    offsetY: finite().default(0),
    scale: scaleValue().default(1),
    scaleY: scaleValue().optional(),
    rotation: finite().default(0),
  });

  const PanelSchema = z.object({
    id: IdSchema,
    points: z
      .array(z.tuple([finite(), finite()]))
      .min(3)
      .max(64),
    imageFile: EntryPathSchema.optional(),
    imageWidth: positive().optional(),
    imageHeight: positive().optional(),
    offsetX: finite().default(0),
    offsetY: finite().default(0),
    scale: scaleValue().default(1),
    scaleY: scaleValue().optional(),
    rotation: finite().default(0),
    crop: CropRectSchema.optional(),
  });

  const PageTemplateSchema = z.object({
    id: z.string().min(1).max(MAX_TEMPLATE_ID_LENGTH),
    panels: z.array(PanelSchema).min(1).max(MAX_PANELS),
    printPreset: PrintPresetSchema.optional(),
  });

  const MosaicSettingsSchema = z.object({
    maskFile: EntryPathSchema.optional(),
    noriFile: EntryPathSchema.optional(),
    type: z.enum(["block", "black", "white", "blur"]).default("block"),
    blockSize: z.number().min(1).max(100).default(12),
    blurStrength: z.number().min(1).max(100).default(25),
  });

  const OrientationSchema = z.enum(["horizontal", "vertical"]);

  // The text fields shared by text layers and the text tool's form.
  const textFields = {
    text: utf16String(MAX_TEXT_LENGTH),
    font: utf16String(MAX_NAME_LENGTH),
    size: z.number().int().min(8).max(400),
    fill: ColorSchema,
    fillGradient: GradientSchema.optional(),
    stroke: ColorSchema,
    strokeWidth: z.number().min(0).max(30),
    orientation: OrientationSchema,
    align: z.enum(["start", "center", "end"]).default("start"),
    lineJoin: z.enum(["round", "miter"]).default("round"),
  };

  const layerFields = {
    // A random UUID; no upper bound, unlike the other ids.
    id: z.string().min(1),
    name: NameSchema,
    x: finite(),
    y: finite(),
    scale: scaleValue(),
    rotation: finite(),
    locked: z.boolean().optional(),
    hidden: z.boolean().optional(),
    opacity: unitInterval().optional(),
  };

  const TextLayerSchema = z.object({
    ...layerFields,
    type: z.literal("text"),
    ...textFields,
  });

  const ImageLayerSchema = z
    .object({
      ...layerFields,
      type: z.literal("image"),
      imageFile: EntryPathSchema.optional(),
      width: positive(),
      height: positive(),
      svgSource: AssetKeySchema.optional(),
      orientation: OrientationSchema.optional(),
      color: ColorSchema.optional(),
      colorGradient: GradientSchema.optional(),
      outlineColor: ColorSchema.optional(),
      outlineWidth: z.number().min(0).max(50).optional(),
      bubbleTail: BubbleTailSchema.optional(),
      crop: CropRectSchema.optional(),
      scaleY: scaleValue().optional(),
    })
    .refine((layer) => (layer.imageFile === undefined) !== (layer.svgSource === undefined), {
      message: IMAGE_SOURCE_MESSAGE,
    });

  const LayerSchema = z.discriminatedUnion("type", [TextLayerSchema, ImageLayerSchema]);

  const PageSchema = z.object({
    id: IdSchema,
    name: NameSchema.optional(),
    locked: z.boolean().optional(),
    canvas: z.object({
      width: z.number().int().min(1).max(MAX_CANVAS_SIDE),
      height: z.number().int().min(1).max(MAX_CANVAS_SIDE),
    }),
    backgroundColor: ColorSchema.optional(),
    backgroundFile: EntryPathSchema.optional(),
    backgroundTransform: ImageTransformSchema.optional(),
    template: PageTemplateSchema.optional(),
    mosaic: MosaicSettingsSchema.optional(),
    layers: z.array(LayerSchema).max(MAX_LAYERS),
  });

  const TextFormSchema = z.object({
    ...textFields,
    opacity: unitInterval().optional(),
  });

  const PrintExportSettingsSchema = z.object({
    preset: PrintPresetSchema,
    dpi: z.union([z.literal(350), z.literal(600)]),
    fit: z.enum(["fit", "cover"]).default("fit"),
    tonbo: z.boolean().default(true),
  });

  const GutterMmSchema = z.union([z.literal(3), z.literal(5)]);

  const EditorStateSchema = z.object({
    zoom: z.number().min(0.1).max(3),
    exportFormat: z.enum(["png", "jpeg"]),
    printExport: PrintExportSettingsSchema.optional(),
    standardPaper: PrintPresetSchema.optional(),
    standardGutterMm: GutterMmSchema.optional(),
    form: TextFormSchema,
    effectColor: ColorSchema,
    effectGradient: GradientSchema.optional(),
    effectOutlineColor: ColorSchema,
    effectOutlineWidth: z.number().min(0).max(50),
    effectOpacity: unitInterval().optional(),
    activePageId: IdSchema,
  });

  const ProjectDocumentSchema = z
    .object({
      format: z.literal(PROJECT_FORMAT),
      version: z.literal(PROJECT_VERSION),
      requiredPacks: z.array(RequiredPackSchema).max(MAX_REQUIRED_PACKS),
      pages: z.array(PageSchema).min(1).max(MAX_PAGES),
      readingDirection: z.enum(["rtl", "ltr"]).default("rtl"),
      hasCover: z.boolean().optional(),
      hasBackCover: z.boolean().optional(),
      uploads: z.array(UploadSchema).max(MAX_UPLOADS).optional(),
      editor: EditorStateSchema,
    })
    .superRefine((project, ctx) => {
      refineUniqueRequiredPacks(project, ctx);
      const pageIds = new Set<string>();
      project.pages.forEach((page, index) => {
        if (pageIds.has(page.id)) {
          ctx.addIssue({ code: "custom", message: `duplicate page id: ${page.id}`, path: ["pages", index, "id"] });
        }
        pageIds.add(page.id);
      });
      if (!pageIds.has(project.editor.activePageId)) {
        ctx.addIssue({
          code: "custom",
          message: `activePageId does not name a page: ${project.editor.activePageId}`,
          path: ["editor", "activePageId"],
        });
      }
    });

  return {
    IdSchema,
    NameSchema,
    ColorSchema,
    EntryPathSchema,
    PackIdSchema,
    AssetKeySchema,
    PrintPresetSchema,
    LocalizedTextSchema,
    RequiredPackSchema,
    UploadSchema,
    CropRectSchema,
    GradientSchema,
    BubbleTailSchema,
    ImageTransformSchema,
    PanelSchema,
    PageTemplateSchema,
    MosaicSettingsSchema,
    OrientationSchema,
    TextLayerSchema,
    ImageLayerSchema,
    LayerSchema,
    PageSchema,
    TextFormSchema,
    PrintExportSettingsSchema,
    GutterMmSchema,
    EditorStateSchema,
    ProjectDocumentSchema,
  };
}

export type LocalizedText = z.output<DocumentSchemas["LocalizedTextSchema"]>;
export type RequiredPack = z.output<DocumentSchemas["RequiredPackSchema"]>;
export type Upload = z.output<DocumentSchemas["UploadSchema"]>;
export type CropRect = z.output<DocumentSchemas["CropRectSchema"]>;
export type Gradient = z.output<DocumentSchemas["GradientSchema"]>;
export type BubbleTail = z.output<DocumentSchemas["BubbleTailSchema"]>;
export type ImageTransform = z.output<DocumentSchemas["ImageTransformSchema"]>;
export type Panel = z.output<DocumentSchemas["PanelSchema"]>;
export type PageTemplate = z.output<DocumentSchemas["PageTemplateSchema"]>;
export type MosaicSettings = z.output<DocumentSchemas["MosaicSettingsSchema"]>;
export type TextLayer = z.output<DocumentSchemas["TextLayerSchema"]>;
export type ImageLayer = z.output<DocumentSchemas["ImageLayerSchema"]>;
export type Layer = z.output<DocumentSchemas["LayerSchema"]>;
export type Page = z.output<DocumentSchemas["PageSchema"]>;
export type TextForm = z.output<DocumentSchemas["TextFormSchema"]>;
export type PrintExportSettings = z.output<DocumentSchemas["PrintExportSettingsSchema"]>;
export type GutterMm = z.output<DocumentSchemas["GutterMmSchema"]>;
export type EditorState = z.output<DocumentSchemas["EditorStateSchema"]>;
export type ProjectDocument = z.output<DocumentSchemas["ProjectDocumentSchema"]>;
export type ReadingDirection = ProjectDocument["readingDirection"];

/**
 * Validates any value as a version 3 document and returns the clean copy; callers use the result,
 * never the input. Fails with a ZodError whose message is the list of failed rules as JSON.
 */
export function parseProject(value: unknown): ProjectDocument {
  return documentSchemas().ProjectDocumentSchema.parse(value);
}
