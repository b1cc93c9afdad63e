// The card that frames the lock screen and the cannot-open screen.
import type { ReactNode } from "react";
import { LogoMark } from "./logo";

/** The frame of the lock screen and the cannot-open screen. */
export function StartCard({ children }: { children?: ReactNode }) {
  return (
    <div className="start-screen">
      <div className="start-card">
        <LogoMark size={52} />
        {children}
      </div>
    </div>
  );
}
