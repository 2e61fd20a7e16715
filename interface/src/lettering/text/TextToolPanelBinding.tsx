// The text tool's panel fed from the editor context.

import { useMemo, type ComponentType, type ReactNode } from "react";
import { useEditor, type EditorContext } from "../../editor/context/EditorContext";
import { createTextOperations } from "./textOperations";
import { TextToolPanel, type TextFontPickerProps } from "./TextToolPanel";

/** Members of the context that the text tool uses once their controllers are part of the editor. */
interface TextToolContextMembers {
  canvas?: { setComposingText?: (composing: boolean) => void };
}

/** Where the lettering tools' font picker plugs into the text tool; a plain list stands in until then. */
export const TEXT_FONT_PICKER_SLOT: { picker: ComponentType<TextFontPickerProps> | null } = { picker: null };

function slotFontPicker(props: TextFontPickerProps): ReactNode {
  const Picker = TEXT_FONT_PICKER_SLOT.picker;
  return Picker ? <Picker {...props} /> : null;
}

export interface TextToolPanelBindingProps {
  renderFontPicker?: (props: TextFontPickerProps) => ReactNode;
}

export function TextToolPanelBinding({ renderFontPicker }: TextToolPanelBindingProps) {
  const context = useEditor() as EditorContext & TextToolContextMembers;
  const { editor, session, canvas, userPresets } = context;
  const operations = useMemo(() => createTextOperations(editor), [editor]);
  const form = editor.project.editor.form;
  const selected = editor.selected;

  // A failed reload shows in the editor's alert.
  const loadFonts = () => void session.run(session.loadFonts);

  return (
    <TextToolPanel
      form={form}
      fonts={session.fonts}
      userPresets={userPresets}
      editingSelection={selected?.type === "text" && !selected.locked}
      pageLocked={editor.page.locked === true}
      canRemoveSelection={selected !== null}
      onChange={operations.updateForm}
      onLoadFonts={loadFonts}
      onInsert={() => operations.insertText(editor.getState().project.editor.form, editor.getState().selected?.type === "text")}
      onRemoveSelection={() => {
        const id = editor.getState().selectedId;
        if (id !== null) editor.removeLayer(id);
      }}
      onEditingChange={(editing) => canvas?.setComposingText?.(editing)}
      renderFontPicker={renderFontPicker ?? (TEXT_FONT_PICKER_SLOT.picker ? slotFontPicker : undefined)}
    />
  );
}
