// The whole page: theme provider (with tooltips and toasts), the session around the gate, and the
// page-wide confirm dialog.
import "../kit/kit.css";
import "./screens.css";
import { startWorkspaceAutoSync } from "../bank/auto-sync";
import { ConfirmHost, ThemeProvider } from "../kit";
import { SessionProvider } from "../data/session";
import { AccountsScreen } from "./accounts/accounts-screen";
import { ScreenGate } from "./gate";
import { SettingsPage } from "./settings/settings-page";
import { startSummaryReshare } from "./share/reshare";
import { SharePage } from "./share/share-page";
import type { WorkspaceModules } from "./workspace/modules";
import { OverviewScreen } from "./overview/overview-screen";
import { BudgetsScreen } from "./budgets/budgets-screen";
import { SubscriptionsScreen } from "./subscriptions/subscriptions-screen";
import { SavingsScreen } from "./savings/savings-screen";
import { TransactionsRoute } from "./transactions/transactions-screen";

/** The working screens and background jobs; each later module adds its own here. */
export const workspaceModules: WorkspaceModules = {
  screens: {
    overview: OverviewScreen,
    budgets: BudgetsScreen,
    subscriptions: SubscriptionsScreen,
    savings: SavingsScreen,
    transactions: TransactionsRoute,
    accounts: AccountsScreen,
    share: SharePage,
    settings: SettingsPage,
  },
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
