// The page-wide confirm dialog: `confirmAction` asks, the one host shows the requests in turn.
import { useSyncExternalStore } from "react";
import { Button } from "./controls";
import { Dialog } from "./overlays";

export interface ConfirmRequest {
  title: string;
  message: string;
  confirmLabel?: string;
  danger?: boolean;
}

interface Pending extends ConfirmRequest {
  id: number;
  answer: (yes: boolean) => void;
}

let queue: Pending[] = [];
let nextId = 1;
const listeners = new Set<() => void>();

function publish(next: Pending[]): void {
  queue = next;
  for (const listener of listeners) listener();
}

/** Asks the user; resolves true on the confirm button, false on any other way out. */
export function confirmAction({ title, message, confirmLabel = "Confirm", danger = true }: ConfirmRequest): Promise<boolean> {
  return new Promise((resolve) => {
    publish([...queue, { id: nextId++, title, message, confirmLabel, danger, answer: resolve }]);
  });
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function answerFirst(yes: boolean): void {
  const [first, ...rest] = queue;
  if (!first) return;
  publish(rest);
  first.answer(yes);
}

/** Mounted once for the whole page. */
export function ConfirmHost() {
  const current = useSyncExternalStore(subscribe, () => queue[0], () => undefined);
  if (!current) return null;
  return (
    <Dialog
      key={current.id}
      open
      size="sm"
      title={current.title}
      description={current.message}
      onOpenChange={(open) => {
        if (!open) answerFirst(false);
      }}
      footer={
        <>
          <Button variant="ghost" onClick={() => answerFirst(false)}>Cancel</Button>
          <Button variant={current.danger ? "danger" : "primary"} onClick={() => answerFirst(true)}>
            {current.confirmLabel}
          </Button>
        </>
      }
    />
  );
}
