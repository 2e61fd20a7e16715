/**
 * Layer views of the stage, one slot per layer kind.
 *
 * The stage places every layer itself (centre, rotation, scale, crop, opacity, selection class) and
 * asks the slot of the layer's kind for the content only:
 *
 *   - "text":  a text layer; props `{ layer, form }` (the same object under both names, so a view
 *              that lays out any text form can be registered as it is). The stage scales the
 *              content's natural box by the layer's scale times the zoom and centres it.
 *   - "asset": pack artwork (`svgSource`); props `{ layer, src, isBubble, zoom }`, drawn at the artwork's
 *              full size in artwork pixels. A bubble's tail belongs in this slot too.
 *   - "image": a raster picture (`imageFile`); same props as "asset".
 *
 * A feature brings its views in its `layerViews` (see editor/assembly/editorFeatures.ts), and the
 * editor passes them to `StageViewport` as its `layerViews` prop, over the plain defaults below (a
 * test or a preview passes its own). A layer whose source is not available (pack not installed, artwork still loading,
 * bytes missing) never reaches the "asset" or "image" slot: the stage draws the striped
 * placeholder at its visible size instead.
 */

import { memo, type ComponentType, type CSSProperties, type MouseEvent, type PointerEvent } from "react";
import type { ImageLayer, Layer, TextLayer } from "../../document/schema";
import { axisScale, effectiveCrop } from "../../document/layerGeometry";

export type LayerViewKind = "text" | "asset" | "image";

export interface TextLayerContentProps {
  layer: TextLayer;
  form: TextLayer;
}

export interface ImageLayerContentProps {
  layer: ImageLayer;
  /** The picture to show: a preview URL or recoloured artwork. */
  src: string;
  isBubble: boolean;
  /** The stage's zoom, for a view that picks its picture by the size it covers on screen. */
  zoom: number;
}

/** What a feature draws inside a selected layer's handle frame, in the frame's own pixels. */
export interface LayerHandleExtrasProps {
  layer: Layer;
  zoom: number;
}

export interface LayerViews {
  text: ComponentType<TextLayerContentProps>;
  asset: ComponentType<ImageLayerContentProps>;
  image: ComponentType<ImageLayerContentProps>;
  /** Extra handles inside a selected layer's frame (a bubble's tail handles). */
  handleExtras?: ComponentType<LayerHandleExtrasProps>;
}

export function layerViewKind(layer: Layer): LayerViewKind {
  if (layer.type === "text") return "text";
  return layer.svgSource !== undefined ? "asset" : "image";
}

/** Without the lettering view, text shows in its font, size and fill. */
function PlainTextContent({ layer }: TextLayerContentProps) {
  const style: CSSProperties = {
    fontFamily: `"${layer.font}"`,
    fontSize: `${layer.size}px`,
    color: layer.fill,
    writingMode: layer.orientation === "vertical" ? "vertical-rl" : "horizontal-tb",
    textAlign: layer.align,
  };
  return (
    <span className="tvk-layer-text" style={style}>
      {layer.text}
    </span>
  );
}

export function PictureContent({ layer, src }: ImageLayerContentProps) {
  return (
    <img
      className="tvk-layer-picture"
      src={src}
      alt=""
      draggable={false}
      style={{ width: `${layer.width}px`, height: `${layer.height}px` }}
    />
  );
}

/** What the stage draws for a kind no feature has a view for. */
export const DEFAULT_LAYER_VIEWS: LayerViews = { text: PlainTextContent, asset: PictureContent, image: PictureContent };

export interface LayerViewProps {
  layer: Layer;
  zoom: number;
  selected: boolean;
  /** Undefined for text; null when the picture is not available. */
  src: string | null | undefined;
  isBubble: boolean;
  views: LayerViews;
  /** Both handlers must keep their identity across renders, or every layer redraws on every change. */
  onPointerDown?: (event: PointerEvent<HTMLDivElement>, layer: Layer) => void;
  onContextMenu?: (event: MouseEvent<HTMLDivElement>, layer: Layer) => void;
}

/** One layer on the stage. Memoised: a layer redraws only when its own record or the zoom changes. */
export const LayerView = memo(function LayerView({
  layer,
  zoom,
  selected,
  src,
  isBubble,
  views,
  onPointerDown,
  onContextMenu,
}: LayerViewProps) {
  const handlePointerDown = (event: PointerEvent<HTMLDivElement>) => {
    // A locked layer lets the press through to the stage, which deselects.
    if (event.button !== 0 || layer.locked) return;
    event.stopPropagation();
    onPointerDown?.(event, layer);
  };
  const handleContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.stopPropagation();
    onContextMenu?.(event, layer);
  };
  // A bubble's translucency lives in its fill; its outline stays opaque.
  const opacity = layer.opacity !== undefined && !isBubble ? layer.opacity : undefined;
  const className = selected ? "tvk-layer is-selected" : "tvk-layer";
  // Placed by its transform, not by left and top: a move then restyles this layer alone and lays
  // nothing out again.
  const at = `translate(${layer.x * zoom}px, ${layer.y * zoom}px) `;

  if (layer.type === "text") {
    const Text = views.text;
    return (
      <div
        className={`${className} tvk-layer-text-box`}
        data-layer-id={layer.id}
        style={{
          opacity,
          transform: `${at}translate(-50%, -50%) rotate(${layer.rotation}deg) scale(${layer.scale * zoom})`,
        }}
        onPointerDown={handlePointerDown}
        onContextMenu={handleContextMenu}
      >
        <Text layer={layer} form={layer} />
      </div>
    );
  }

  const crop = effectiveCrop(layer);
  const visible = crop ?? { x: 0, y: 0, width: layer.width, height: layer.height };
  const scale = axisScale(layer);
  const kind = layerViewKind(layer);
  const Picture = kind === "asset" ? views.asset : views.image;
  return (
    <div
      className={className}
      data-layer-id={layer.id}
      style={{
        opacity,
        width: `${visible.width * scale.x * zoom}px`,
        height: `${visible.height * scale.y * zoom}px`,
        transform: `${at}translate(-50%, -50%) rotate(${layer.rotation}deg)`,
      }}
      onPointerDown={handlePointerDown}
      onContextMenu={handleContextMenu}
    >
      <div
        className={crop ? "tvk-layer-content tvk-layer-clip" : "tvk-layer-content"}
        style={{
          width: `${visible.width}px`,
          height: `${visible.height}px`,
          transform: `scale(${scale.x * zoom}, ${scale.y * zoom})`,
        }}
      >
        {src ? (
          <div className="tvk-layer-artwork" style={{ left: `${-visible.x}px`, top: `${-visible.y}px` }}>
            <Picture layer={layer} src={src} isBubble={isBubble} zoom={zoom} />
          </div>
        ) : null}
      </div>
      {/* Outside the scaled box: its border and stripes keep their screen size at every zoom. */}
      {src ? null : <div className="tvk-layer-missing" />}
    </div>
  );
});
