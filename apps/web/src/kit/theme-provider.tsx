// The theme provider: the theme and mode on the document, and the tooltip and toast providers.
import { useLayoutEffect, type ReactNode } from "react";
import { Tooltip } from "@base-ui/react/tooltip";
import { applyStoredChoices } from "./theme";
import { ToastProvider } from "./toast";
import type { ColorMode, ThemeName } from "./themes";

/** Applies the stored theme and mode (else the given ones) before the first paint. */
export function ThemeProvider({ theme, mode, children }: { theme?: ThemeName; mode?: ColorMode; children?: ReactNode }) {
  useLayoutEffect(() => {
    applyStoredChoices(theme, mode);
  }, [theme, mode]);
  return (
    <Tooltip.Provider delay={400}>
      <ToastProvider>{children}</ToastProvider>
    </Tooltip.Provider>
  );
}
