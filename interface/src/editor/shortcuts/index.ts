// The editor's keyboard commands: the key table and the hook that installs it.
export * from "./keyMap";
export * from "./modalOverlays";
export * from "./useEditorShortcuts";
