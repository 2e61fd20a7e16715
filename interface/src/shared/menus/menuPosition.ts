// Where a context menu goes: at the pointer, moved back inside the window once its size is known.

export const MENU_WINDOW_MARGIN = 4;

export interface MenuPoint {
  x: number;
  y: number;
}

/** The pointer position, pulled in so that the menu ends 4 px inside the window. */
export function clampMenuPosition(
  pointer: MenuPoint,
  menu: { width: number; height: number },
  window: { width: number; height: number },
): MenuPoint {
  return {
    x: Math.min(pointer.x, Math.max(0, window.width - menu.width - MENU_WINDOW_MARGIN)),
    y: Math.min(pointer.y, Math.max(0, window.height - menu.height - MENU_WINDOW_MARGIN)),
  };
}
