import * as DialogPrimitive from "@radix-ui/react-dialog";
import { X } from "lucide-react";
import type { ComponentPropsWithoutRef, ReactNode } from "react";

export const Dialog = DialogPrimitive.Root;

export interface DialogContentProps extends ComponentPropsWithoutRef<typeof DialogPrimitive.Content> {
  className?: string;
  children?: ReactNode;
  /** The close button's accessible label; callers pass the translated "common.dismiss". */
  closeLabel: string;
}

export function DialogContent({ className, children, closeLabel, ...rest }: DialogContentProps) {
  return (
    <DialogPrimitive.Portal>
      <DialogPrimitive.Overlay className="dialog-overlay" />
      <DialogPrimitive.Content {...rest} className={className ? `dialog-content ${className}` : "dialog-content"}>
        {children}
        <DialogPrimitive.Close className="dialog-close" aria-label={closeLabel}>
          <X size={17} aria-hidden="true" />
        </DialogPrimitive.Close>
      </DialogPrimitive.Content>
    </DialogPrimitive.Portal>
  );
}

export function DialogTitle({ className, ...rest }: ComponentPropsWithoutRef<typeof DialogPrimitive.Title>) {
  return <DialogPrimitive.Title {...rest} className={className ? `dialog-title ${className}` : "dialog-title"} />;
}

/** Layout classes for the callers' own markup inside a dialog. */
export const dialogClasses = {
  header: "dialog-header",
  description: "dialog-description",
  footer: "dialog-footer",
} as const;
