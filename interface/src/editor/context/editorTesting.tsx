// Test helpers: the editor as the root would start it, with no packs and default settings.
import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { EMPTY_USER_PRESETS } from "../../lettering/presets/userPresets";
import { EMPTY_CUSTOM_TEMPLATES } from "../../panels/custom/customTemplates";
import { buildPackRegistry } from "../../packs/registry";
import { DEFAULT_APP_SETTINGS } from "../../settings/appSettings";
import { assembleEditor, EditorAssemblyProvider, type EditorFeature } from "../assembly/editorFeatures";
import { CommandKeys } from "../frame/CommandKeys";
import { EditorProvider, useEditorValue, type EditorContext } from "./EditorContext";
import { useEditorController, type EditorProps } from "./useEditorController";

/**
 * What a host answers for the editor's own stores when they hold nothing: a test host that answers
 * other commands gives these too, or the stores tell of files they could not read.
 */
export const EMPTY_STORE_ANSWERS: Readonly<Record<string, unknown>> = {
  read_user_presets: EMPTY_USER_PRESETS,
  read_custom_templates: EMPTY_CUSTOM_TEMPLATES,
};

/** The same answers as handlers for a fake host. */
export const EMPTY_STORE_HANDLERS: Readonly<Record<string, () => unknown>> = Object.fromEntries(
  Object.entries(EMPTY_STORE_ANSWERS).map(([name, answer]) => [name, () => answer]),
);

export function editorTestProps(overrides: Partial<EditorProps> = {}): EditorProps {
  return {
    appSettings: {
      settings: DEFAULT_APP_SETTINGS,
      loaded: true,
      notice: null,
      acknowledgeNotice: () => {},
      update: () => {},
    },
    registry: buildPackRegistry([], "ja"),
    requestedPath: null,
    startupError: null,
    onRequestedPathHandled: () => {},
    onOpenPacks: () => {},
    ...overrides,
  };
}

/**
 * Renders `children` inside a real editor with its keys, assembled from `features`, whose members
 * the context holds; answers the context of the latest render.
 */
export function renderInEditor(
  children: ReactNode,
  props: EditorProps = editorTestProps(),
  features: readonly EditorFeature[] = [],
): () => EditorContext {
  const seen: { context: EditorContext | null } = { context: null };
  const assembly = assembleEditor(features);
  function Editor() {
    const context = useEditorController(props, assembly);
    seen.context = context;
    return (
      <EditorProvider value={context}>
        {children}
        <CommandKeys />
      </EditorProvider>
    );
  }
  // Outside the editor's controller, which reads it too.
  render(
    <EditorAssemblyProvider value={assembly}>
      <Editor />
    </EditorAssemblyProvider>,
  );
  return () => seen.context!;
}

const wholeContext = (context: EditorContext) => context;

/** The whole context, for a test's probe: the component renders again at every change of the editor. */
export function useWholeEditor(): EditorContext {
  return useEditorValue(wholeContext);
}
