// Bubbles never carry gradients: when the bar edits a selection with a bubble in it, or the bubble
// tool's defaults, the gradients of the selected artwork and of the defaults are removed.

import type { Layer } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";
import type { EditorState } from "../../document/schema";
import { selectedAssetLayers } from "../artwork/effectStyle";

/**
 * Removes the gradient of each selected unlocked piece of artwork and of the defaults for new
 * assets: one undo step when a layer changes, none when only the defaults do, nothing at all when
 * nothing carries a gradient. A locked page refuses it whole.
 */
export const clearBubbleGradients = defineCommand({
  name: "clearBubbleGradients",
  labelKey: null,
  history: "step",
  editsPage: (state) => state.page,
  run(store): void {
    const { page, selectedIds } = store.getState();
    const graded = new Set(
      selectedAssetLayers(page.layers, selectedIds)
        .filter((layer) => layer.colorGradient)
        .map((layer) => layer.id),
    );
    if (graded.size > 0) {
      store.setLayers((layers) =>
        layers.map((layer): Layer => {
          if (!graded.has(layer.id) || layer.type !== "image") return layer;
          const { colorGradient: _gradient, ...kept } = layer;
          return kept;
        }),
      );
    }
    store.setProject((project) => {
      if (!project.editor.effectGradient) return project;
      const { effectGradient: _gradient, ...editor } = project.editor;
      return { ...project, editor: editor as EditorState };
    });
  },
});

/**
 * What the clean-up would remove, as one plain text ("" for nothing): the bar runs it when this
 * changes, so a render that changes nothing, or a refusal, never runs it again.
 */
export function bubbleGradientSignature(
  layers: readonly Layer[],
  selectedIds: readonly string[],
  editor: EditorState,
): string {
  const parts = selectedAssetLayers(layers, selectedIds)
    .filter((layer) => layer.colorGradient)
    .map(({ id, colorGradient: g }) => `${id}:${g!.from}-${g!.to}-${g!.angle}`);
  const defaults = editor.effectGradient;
  if (defaults) parts.push(`defaults:${defaults.from}-${defaults.to}-${defaults.angle}`);
  return parts.join("|");
}
