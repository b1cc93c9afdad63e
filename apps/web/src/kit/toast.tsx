// Toasts: short notices at the bottom right that close themselves after 5 seconds.
import type { ReactNode } from "react";
import { Toast } from "@base-ui/react/toast";
import { Icon } from "./icons";

export type ToastTone = "neutral" | "success" | "warning" | "danger" | "info";

const manager = Toast.createToastManager();

/** Shows a toast titled with the text; danger toasts are announced with high priority. */
export function toast(text: string, tone: ToastTone = "neutral"): void {
  manager.add({ title: text, type: tone, priority: tone === "danger" ? "high" : "low" });
}

function ToastList() {
  const { toasts } = Toast.useToastManager();
  return toasts.map((item) => (
    <Toast.Root key={item.id} toast={item} className="vrn-toast" data-tone={item.type ?? "neutral"}>
      <Toast.Content className="vrn-toast-content">
        <Toast.Title className="vrn-toast-title" />
        <Toast.Description className="vrn-toast-description" />
      </Toast.Content>
      <Toast.Close className="vrn-toast-action" aria-label="Dismiss">
        <Icon name="close" size={16} />
      </Toast.Close>
    </Toast.Root>
  ));
}

/** The toast provider and its viewport; at most 3 toasts are active at once. */
export function ToastProvider({ children }: { children?: ReactNode }) {
  return (
    <Toast.Provider toastManager={manager} limit={3} timeout={5000}>
      {children}
      <Toast.Portal>
        <Toast.Viewport className="vrn-toast-viewport">
          <ToastList />
        </Toast.Viewport>
      </Toast.Portal>
    </Toast.Provider>
  );
}
