// The text tool's panel fed from the editor context.

import type { ReactNode } from "react";
import { useEditor } from "../../editor/context/EditorContext";
import { TextToolPanel, type TextFontPickerProps } from "./TextToolPanel";

export interface TextToolPanelBindingProps {
  /** The lettering tools' font picker; without one the panel shows a plain list. */
  renderFontPicker?: (props: TextFontPickerProps) => ReactNode;
}

export function TextToolPanelBinding({ renderFontPicker }: TextToolPanelBindingProps) {
  const { editor, session, canvas, userPresets } = useEditor();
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
      onChange={(next) => editor.run("updateForm", next)}
      onLoadFonts={loadFonts}
      onInsert={() => editor.run("insertText", editor.getState().project.editor.form, editor.getState().selected?.type === "text")}
      onRemoveSelection={() => {
        const id = editor.getState().selectedId;
        if (id !== null) editor.run("removeLayer", id);
      }}
      onEditingChange={canvas.setComposingText}
      renderFontPicker={renderFontPicker}
    />
  );
}
