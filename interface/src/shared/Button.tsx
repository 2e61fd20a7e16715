import { Slot } from "@radix-ui/react-slot";
import type { ButtonHTMLAttributes } from "react";

export type ButtonVariant = "default" | "outline" | "ghost";
export type ButtonSize = "default" | "sm" | "lg";

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  /** Lends the button's look to the single child element instead of rendering a button. */
  asChild?: boolean;
}

export function buttonClassName(variant: ButtonVariant, size: ButtonSize, extra?: string): string {
  const base = `button button-${variant} button-size-${size}`;
  return extra ? `${base} ${extra}` : base;
}

export function Button({
  variant = "default",
  size = "default",
  asChild = false,
  className,
  type,
  ...rest
}: ButtonProps) {
  const classes = buttonClassName(variant, size, className);
  if (asChild) return <Slot {...rest} className={classes} />;
  return <button {...rest} type={type ?? "button"} className={classes} />;
}
