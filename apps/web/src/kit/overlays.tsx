// Dialogs, modals and sheets over the scrim.
import type { ReactElement, ReactNode } from "react";
import { Dialog as BaseDialog } from "@base-ui/react/dialog";
import { Drawer } from "@base-ui/react/drawer";
import { Icon } from "./icons";

export type DialogSize = "sm" | "md" | "lg";

interface OverlayProps {
  title: ReactNode;
  description?: ReactNode;
  trigger?: ReactElement;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  footer?: ReactNode;
  children?: ReactNode;
}

export interface DialogProps extends OverlayProps {
  size?: DialogSize;
}

export function Dialog({ title, description, trigger, open, onOpenChange, footer, size = "md", children }: DialogProps) {
  return (
    <BaseDialog.Root open={open} onOpenChange={(next) => onOpenChange?.(next)}>
      {trigger ? <BaseDialog.Trigger render={trigger} /> : null}
      <BaseDialog.Portal>
        <BaseDialog.Backdrop className="vrn-scrim" />
        <BaseDialog.Popup className="vrn-dialog" data-size={size}>
          <div className="vrn-overlay-header">
            <BaseDialog.Title className="vrn-overlay-title">{title}</BaseDialog.Title>
            <BaseDialog.Close className="vrn-overlay-close" aria-label="Close">
              <Icon name="close" size={18} />
            </BaseDialog.Close>
          </div>
          {description ? <BaseDialog.Description className="vrn-overlay-description">{description}</BaseDialog.Description> : null}
          {children !== undefined && children !== null ? <div className="vrn-overlay-body">{children}</div> : null}
          {footer ? <div className="vrn-overlay-footer">{footer}</div> : null}
        </BaseDialog.Popup>
      </BaseDialog.Portal>
    </BaseDialog.Root>
  );
}

export interface ModalProps {
  title: ReactNode;
  onClose: () => void;
  width?: number;
  description?: ReactNode;
  footer?: ReactNode;
  children?: ReactNode;
}

/** A dialog that is open for as long as it is rendered; any way of closing calls `onClose`. */
export function Modal({ title, onClose, width, description, footer, children }: ModalProps) {
  const size: DialogSize = width === undefined ? "md" : width > 560 ? "lg" : width < 420 ? "sm" : "md";
  return (
    <Dialog
      open
      title={title}
      description={description}
      footer={footer}
      size={size}
      onOpenChange={(next) => {
        if (!next) onClose();
      }}
    >
      {children}
    </Dialog>
  );
}

export interface SheetProps extends OverlayProps {
  side?: "bottom" | "right";
}

export function Sheet({ title, description, trigger, open, onOpenChange, footer, side = "bottom", children }: SheetProps) {
  return (
    <Drawer.Root open={open} onOpenChange={(next) => onOpenChange?.(next)} swipeDirection={side === "bottom" ? "down" : "right"}>
      {trigger ? <Drawer.Trigger render={trigger} /> : null}
      <Drawer.Portal>
        <Drawer.Backdrop className="vrn-scrim" />
        <Drawer.Viewport className="vrn-sheet-viewport" data-side={side}>
          <Drawer.Popup className="vrn-sheet" data-side={side}>
            {side === "bottom" ? <div className="vrn-sheet-handle" aria-hidden="true" /> : null}
            <Drawer.Content className="vrn-sheet-content">
              <div className="vrn-overlay-header">
                <Drawer.Title className="vrn-overlay-title">{title}</Drawer.Title>
                <Drawer.Close className="vrn-overlay-close" aria-label="Close">
                  <Icon name="close" size={18} />
                </Drawer.Close>
              </div>
              {description ? <Drawer.Description className="vrn-overlay-description">{description}</Drawer.Description> : null}
              {children !== undefined && children !== null ? <div className="vrn-overlay-body">{children}</div> : null}
              {footer ? <div className="vrn-overlay-footer">{footer}</div> : null}
            </Drawer.Content>
          </Drawer.Popup>
        </Drawer.Viewport>
      </Drawer.Portal>
    </Drawer.Root>
  );
}
