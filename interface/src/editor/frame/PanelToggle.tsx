import { ChevronLeft, ChevronRight } from "lucide-react";
import { useCommandState } from "../commands/useCommandState";

export interface PanelToggleProps {
  collapsed: boolean;
}

/** The chevron beside the tool panel that folds it away or brings it back (`togglePanel`). */
export function PanelToggle({ collapsed }: PanelToggleProps) {
  const state = useCommandState("togglePanel");
  if (!state) return null;
  const Chevron = collapsed ? ChevronRight : ChevronLeft;
  return (
    <button
      type="button"
      className="tvk-panel-toggle"
      aria-label={state.label}
      aria-expanded={!collapsed}
      aria-controls="tvk-tool-panel"
      onClick={() => state.run()}
    >
      <Chevron size={16} aria-hidden="true" />
      <span className="tvk-panel-toggle-tip" aria-hidden="true">
        <span>{state.label}</span>
        <kbd>Ctrl</kbd>
        <kbd>/</kbd>
      </span>
    </button>
  );
}
