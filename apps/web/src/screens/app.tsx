// The whole page: theme provider (with tooltips and toasts), the session around the gate, and the
// page-wide confirm dialog.
import "../kit/kit.css";
import "./screens.css";
import { startWorkspaceAutoSync } from "../bank/auto-sync";
import { ConfirmHost, ThemeProvider } from "../kit";
import { SessionProvider } from "../data/session";
import { ScreenGate } from "./gate";
import { startSummaryReshare } from "./share/reshare";
import { screenTable } from "./screen-table";
import type { WorkspaceModules, WorkspaceScreens } from "./workspace/modules";

/** The working screens (from the screen table) and the background jobs. */
export const workspaceModules: WorkspaceModules = {
  screens: Object.fromEntries(screenTable.map(({ name, screen }) => [name, screen])) as WorkspaceScreens,
  startAutoSync: startWorkspaceAutoSync,
  startSummaryReshare,
};

export function App({ modules = workspaceModules }: { modules?: WorkspaceModules }) {
  return (
    <ThemeProvider theme="lagoon">
      <SessionProvider>
        <ScreenGate modules={modules} />
      </SessionProvider>
      <ConfirmHost />
    </ThemeProvider>
  );
}
