import * as PopoverPrimitive from "@radix-ui/react-popover";
import type { ComponentPropsWithoutRef, ReactNode } from "react";

export const Popover = PopoverPrimitive.Root;
export const PopoverTrigger = PopoverPrimitive.Trigger;
export const PopoverAnchor = PopoverPrimitive.Anchor;

export const POPOVER_SIDE_OFFSET = 8;
export const POPOVER_ARROW_WIDTH = 22;
export const POPOVER_ARROW_HEIGHT = 9;
export const POPOVER_ARROW_INSET = 60;
export const POPOVER_ARROW_PADDING = 12;

type Align = "start" | "center" | "end";

export interface PopoverPlacementOptions {
  align?: Align;
  alignOffset?: number;
  arrow: boolean;
  arrowInset: number;
}

/**
 * Where the content sits against its trigger. With an arrow the content starts at the trigger
 * and is shifted back by the arrow's inset, so the arrow lands over the trigger instead of at
 * the content's corner; padding keeps the arrow off the rounded corners and the window edge.
 */
export function popoverPlacement({ align, alignOffset, arrow, arrowInset }: PopoverPlacementOptions) {
  if (!arrow) {
    return { align: align ?? "center", alignOffset: alignOffset ?? 0, collisionPadding: 0, arrowPadding: 0 };
  }
  const resolvedAlign = align ?? "start";
  const resolvedOffset = alignOffset ?? (resolvedAlign === "start" ? -arrowInset : 0);
  return {
    align: resolvedAlign,
    alignOffset: resolvedOffset,
    collisionPadding: POPOVER_ARROW_PADDING,
    arrowPadding: POPOVER_ARROW_PADDING,
  };
}

/**
 * The align offset that centres the arrow over a trigger of the given width, when the trigger's
 * left edge lies `inset` from the content's start.
 */
export function popoverArrowOffset(inset: number, triggerWidth: number): number {
  return inset + POPOVER_ARROW_WIDTH / 2 - triggerWidth / 2;
}

export interface PopoverContentProps extends Omit<
  ComponentPropsWithoutRef<typeof PopoverPrimitive.Content>,
  "align" | "alignOffset" | "sideOffset"
> {
  align?: Align;
  alignOffset?: number;
  sideOffset?: number;
  arrow?: boolean;
  arrowInset?: number;
  className?: string;
  children?: ReactNode;
}

export function PopoverContent({
  align,
  alignOffset,
  sideOffset = POPOVER_SIDE_OFFSET,
  arrow = false,
  arrowInset = POPOVER_ARROW_INSET,
  className,
  children,
  ...rest
}: PopoverContentProps) {
  const placement = popoverPlacement({ align, alignOffset, arrow, arrowInset });
  return (
    <PopoverPrimitive.Portal>
      <PopoverPrimitive.Content
        {...rest}
        {...placement}
        sideOffset={sideOffset}
        className={className ? `popover-content ${className}` : "popover-content"}
      >
        {children}
        {arrow ? (
          <PopoverPrimitive.Arrow className="popover-arrow" width={POPOVER_ARROW_WIDTH} height={POPOVER_ARROW_HEIGHT} />
        ) : null}
      </PopoverPrimitive.Content>
    </PopoverPrimitive.Portal>
  );
}
