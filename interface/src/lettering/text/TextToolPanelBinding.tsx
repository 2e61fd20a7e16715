// The text tool's panel fed from the editor context.

import { useCallback, type ReactNode } from "react";
import { shallowEqual, useCurrentEditor, useEditorValue } from "../../editor/context/EditorContext";
import { FontPicker } from "../props/FontPicker";
import { TextToolPanel, type TextFontPickerProps } from "./TextToolPanel";

/** The lettering tools' font picker with search and favourite stars. */
export function renderLetteringFontPicker({
  value,
  fonts,
  favoriteFonts,
  onChange,
  onReload,
  onToggleFavorite,
}: TextFontPickerProps): ReactNode {
  return (
    <FontPicker
      value={value}
      fonts={fonts}
      favorites={favoriteFonts}
      onChange={onChange}
      onReload={onReload}
      onToggleFavorite={onToggleFavorite}
    />
  );
}

export interface TextToolPanelBindingProps {
  /** The lettering tools' font picker; without one the panel shows a plain list. */
  renderFontPicker?: (props: TextFontPickerProps) => ReactNode;
}

export function TextToolPanelBinding({ renderFontPicker }: TextToolPanelBindingProps) {
  const current = useCurrentEditor();
  const shown = useEditorValue(({ editor, session, canvas, userPresets }) => {
    const { selected } = editor;
    return {
      form: editor.project.editor.form,
      fonts: session.fonts,
      userPresets,
      editingSelection: selected?.type === "text" && !selected.locked,
      pageLocked: editor.page.locked === true,
      canRemoveSelection: selected !== null,
      setComposingText: canvas.setComposingText,
    };
  }, shallowEqual);

  // A failed reload shows in the editor's alert.
  const loadFonts = useCallback(() => {
    const { session } = current();
    void session.run(session.loadFonts);
  }, [current]);
  const { editor } = current();

  return (
    <TextToolPanel
      form={shown.form}
      fonts={shown.fonts}
      userPresets={shown.userPresets}
      editingSelection={shown.editingSelection}
      pageLocked={shown.pageLocked}
      canRemoveSelection={shown.canRemoveSelection}
      onChange={(next) => editor.run("updateForm", next)}
      onLoadFonts={loadFonts}
      onInsert={() =>
        editor.run("insertText", editor.getState().project.editor.form, editor.getState().selected?.type === "text")
      }
      onRemoveSelection={() => {
        const id = editor.getState().selectedId;
        if (id !== null) editor.run("removeLayer", id);
      }}
      onEditingChange={shown.setComposingText}
      renderFontPicker={renderFontPicker ?? renderLetteringFontPicker}
    />
  );
}
