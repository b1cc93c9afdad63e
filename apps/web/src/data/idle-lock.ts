// Locks the data after ten minutes without input while the main screen is open.
import { useEffect, useRef } from "react";

/** Ten minutes without a press, key, wheel turn or touch lock the data. */
export const idleLockDelayMs = 600_000;
const activity = ["pointerdown", "keydown", "wheel", "touchstart"] as const;

/** While active, calls `lock` after ten minutes without input; pointer movement alone does not count. */
export function useIdleLock(active: boolean, lock: () => void): void {
  const lockRef = useRef(lock);
  lockRef.current = lock;

  useEffect(() => {
    if (!active) return;
    let timer = window.setTimeout(() => lockRef.current(), idleLockDelayMs);
    const restart = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => lockRef.current(), idleLockDelayMs);
    };
    for (const name of activity) window.addEventListener(name, restart, { passive: true });
    return () => {
      window.clearTimeout(timer);
      for (const name of activity) window.removeEventListener(name, restart);
    };
  }, [active]);
}
