// The primitives of the editor's context menus: the menu box placed at the pointer and kept inside
// the window, its dismissal, titled groups and items.

import { useEffect, useEffectEvent, useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from "react";
import { clampMenuPosition, type MenuPoint } from "./menuPosition";
import "../../styles/menus.css";

/** While active, a mouse press outside the menu or Escape (with any modifiers) calls onClose. */
export function useMenuDismiss(active: boolean, menu: RefObject<HTMLElement | null>, onClose: () => void): void {
  // The latest onClose, without listening anew whenever the caller makes another.
  const close = useEffectEvent(onClose);
  useEffect(() => {
    if (!active) return;
    const onPointer = (event: MouseEvent) => {
      if (menu.current && event.target instanceof Node && menu.current.contains(event.target)) return;
      close();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
    };
    document.addEventListener("mousedown", onPointer, true);
    window.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPointer, true);
      window.removeEventListener("keydown", onKey);
    };
  }, [active, menu]);
}

export interface ContextMenuProps {
  at: MenuPoint;
  /** The menu's accessible name, when it has one. */
  label?: string;
  onClose: () => void;
  children: ReactNode;
}

/** A menu opened at the pointer; once laid out it moves so that it stays inside the window. */
export function ContextMenu({ at, label, onClose, children }: ContextMenuProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState(at);
  useLayoutEffect(() => {
    const box = ref.current?.getBoundingClientRect();
    setPosition(box ? clampMenuPosition(at, box, { width: window.innerWidth, height: window.innerHeight }) : at);
  }, [at]);
  useMenuDismiss(true, ref, onClose);
  return (
    <div
      ref={ref}
      className="tvk-context-menu"
      role="menu"
      aria-label={label}
      style={{ position: "fixed", left: position.x, top: position.y, minWidth: 180 }}
      onContextMenu={(event) => event.preventDefault()}
    >
      {children}
    </div>
  );
}

export function MenuGroup({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="tvk-context-menu-group" role="group" aria-label={title}>
      <div className="tvk-context-menu-title" aria-hidden="true">
        {title}
      </div>
      {children}
    </div>
  );
}

export interface MenuItemProps {
  label: string;
  onClick: () => void;
  disabled?: boolean;
  disabledReason?: string;
}

export function MenuItem({ label, onClick, disabled = false, disabledReason }: MenuItemProps) {
  return (
    <button
      type="button"
      role="menuitem"
      className="tvk-context-menu-item"
      disabled={disabled}
      title={disabled ? disabledReason : undefined}
      onClick={onClick}
    >
      {label}
    </button>
  );
}
