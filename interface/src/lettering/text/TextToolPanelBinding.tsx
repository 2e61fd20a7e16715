// The text tool's panel fed from the editor context.

import type { ReactNode } from "react";
import { useEditor } from "../../editor/context/EditorContext";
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
      onInsert={() =>
        editor.run("insertText", editor.getState().project.editor.form, editor.getState().selected?.type === "text")
      }
      onRemoveSelection={() => {
        const id = editor.getState().selectedId;
        if (id !== null) editor.run("removeLayer", id);
      }}
      onEditingChange={canvas.setComposingText}
      renderFontPicker={renderFontPicker ?? renderLetteringFontPicker}
    />
  );
}
