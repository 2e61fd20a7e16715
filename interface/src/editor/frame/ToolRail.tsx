import { memo } from "react";
import { useTranslation } from "react-i18next";
import type { ToolId } from "../canvas/tools";
import { useEditorAssembly } from "../assembly/editorFeatures";

export interface ToolRailProps {
  tool: ToolId;
  onToolChange: (id: ToolId) => void;
}

// The rail re-renders only when the tool changes, not with every edit of the document.
export const ToolRail = memo(function ToolRail({ tool, onToolChange }: ToolRailProps) {
  const { t } = useTranslation();
  const { tools } = useEditorAssembly();
  return (
    <nav className="tvk-rail" role="tablist" aria-label={t("editor.rail.label")} aria-orientation="vertical">
      {tools.map(({ id, icon: Icon, atFoot }) => {
        const active = id === tool;
        const classes = ["tvk-rail-item", atFoot ? "is-settings" : "", active ? "is-active" : ""]
          .filter(Boolean)
          .join(" ");
        return (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={active}
            className={classes}
            onClick={() => onToolChange(id)}
          >
            <span className={`tvk-icon tvk-icon-rail-${id}`} aria-hidden="true">
              <Icon size={22} strokeWidth={1.8} />
            </span>
            <span className="tvk-rail-label">{t(`editor.rail.${id}`)}</span>
          </button>
        );
      })}
    </nav>
  );
});
