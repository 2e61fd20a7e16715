import type { LucideIcon } from "lucide-react";
import "../styles/iconAction.css";

const ICON_SIZE = 16;

export interface IconActionButtonProps {
  className: string;
  /** The accessible name; also the tooltip unless `title` is given. */
  label: string;
  title?: string;
  /** The icon's own classes after "tvk-icon", which the style sheets and tests find it by. */
  iconClass: string;
  icon: LucideIcon;
  /** Given for toggles: whether the toggle is on. */
  pressed?: boolean;
  disabled?: boolean;
  onClick: () => void;
}

/** A small icon button of the editor's lists (layer rows, page cards). */
export function IconActionButton({
  className,
  label,
  title,
  iconClass,
  icon: Icon,
  pressed,
  disabled,
  onClick,
}: IconActionButtonProps) {
  return (
    <button
      type="button"
      className={className}
      aria-pressed={pressed}
      title={title ?? label}
      aria-label={label}
      disabled={disabled}
      onClick={onClick}
    >
      <span className={`tvk-icon ${iconClass}`} aria-hidden="true">
        <Icon size={ICON_SIZE} />
      </span>
    </button>
  );
}
