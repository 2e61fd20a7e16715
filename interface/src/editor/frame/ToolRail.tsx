import {
  Grid3x3,
  ImagePlus,
  Layers,
  LayoutPanelLeft,
  MessageCircle,
  Settings,
  Sparkles,
  Files,
  Type,
  Zap,
  type LucideIcon,
} from "lucide-react";
import { memo } from "react";
import { useTranslation } from "react-i18next";
import { TOOL_IDS, type ToolId } from "../canvas/tools";

const RAIL_ICONS: Record<ToolId, LucideIcon> = {
  sfx: Zap,
  bubble: MessageCircle,
  effect: Sparkles,
  text: Type,
  upload: ImagePlus,
  panels: LayoutPanelLeft,
  pages: Files,
  layers: Layers,
  mosaic: Grid3x3,
  settings: Settings,
};

export interface ToolRailProps {
  tool: ToolId;
  onToolChange: (id: ToolId) => void;
}

// The rail re-renders only when the tool changes, not with every edit of the document.
export const ToolRail = memo(function ToolRail({ tool, onToolChange }: ToolRailProps) {
  const { t } = useTranslation();
  return (
    <nav className="tvk-rail" role="tablist" aria-label={t("editor.rail.label")} aria-orientation="vertical">
      {TOOL_IDS.map((id) => {
        const Icon = RAIL_ICONS[id];
        const active = id === tool;
        const classes = ["tvk-rail-item", id === "settings" ? "is-settings" : "", active ? "is-active" : ""]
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
