import { ChevronLeft, ChevronRight } from "lucide-react";
import { useTranslation } from "react-i18next";

export interface PanelToggleProps {
  collapsed: boolean;
  onToggle: () => void;
}

/** The chevron beside the tool panel that folds it away or brings it back. */
export function PanelToggle({ collapsed, onToggle }: PanelToggleProps) {
  const { t } = useTranslation();
  const label = t(collapsed ? "editor.panel.expand" : "editor.panel.collapse");
  const Chevron = collapsed ? ChevronRight : ChevronLeft;
  return (
    <button
      type="button"
      className="tvk-panel-toggle"
      aria-label={label}
      aria-expanded={!collapsed}
      aria-controls="tvk-tool-panel"
      onClick={onToggle}
    >
      <Chevron size={16} aria-hidden="true" />
      <span className="tvk-panel-toggle-tip" aria-hidden="true">
        <span>{label}</span>
        <kbd>Ctrl</kbd>
        <kbd>/</kbd>
      </span>
    </button>
  );
}
