// Test helpers: the editor with the members of the application's features, whatever places a test
// fills with the features it passes.
import type { ReactNode } from "react";
import { assembleEditor, type EditorFeature } from "../editor/assembly/editorFeatures";
import type { EditorContext } from "../editor/context/EditorContext";
import { editorTestProps, renderInEditor as renderInTestEditor } from "../editor/context/editorTesting";
import type { ContextComposition, EditorProps } from "../editor/context/useEditorController";
import { EDITOR_FEATURES, EDITOR_MEMBER_ORDER } from "./editorFeatures";

/** `features`, with the context members of the application's other features, in the application's order. */
export function withAppMembers(features: readonly EditorFeature[]): EditorFeature[] {
  const given = new Map(features.map((feature) => [feature.name, feature]));
  const listed = (EDITOR_FEATURES as readonly EditorFeature[]).map(
    (feature) =>
      given.get(feature.name) ?? {
        name: feature.name,
        contextMembers: feature.contextMembers,
        documentCommands: feature.documentCommands,
        // What the feature tells the core of its members goes with them.
        keyState: feature.keyState,
        toolHistory: feature.toolHistory,
        flashedStatuses: feature.flashedStatuses,
      },
  );
  return [...listed, ...features.filter((feature) => !EDITOR_FEATURES.some((app) => app.name === feature.name))];
}

/** How the application composes the context, for tests that build it alone. */
export const APP_COMPOSITION: ContextComposition = {
  contextMembers: assembleEditor(withAppMembers([])).contextMembers,
  memberOrder: EDITOR_MEMBER_ORDER,
  documentCommands: assembleEditor(EDITOR_FEATURES).documentCommands,
  tools: assembleEditor(EDITOR_FEATURES).tools,
  flashedStatuses: assembleEditor(EDITOR_FEATURES).flashedStatuses,
};

/** The editor's `renderInEditor`, its context holding every member the application has. */
export function renderInEditor(
  children: ReactNode,
  props: EditorProps = editorTestProps(),
  features: readonly EditorFeature[] = [],
): () => EditorContext {
  return renderInTestEditor(children, props, withAppMembers(features));
}
