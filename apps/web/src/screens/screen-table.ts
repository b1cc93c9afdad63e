// The working screens, in navigation order: each row names a screen once (its route, its label
// and icon in the sidebar, and its component). The routes, the navigation and the workspace's
// screens are read from here.
import { AccountsScreen } from "./accounts/accounts-screen";
import { BudgetsScreen } from "./budgets/budgets-screen";
import { OverviewScreen } from "./overview/overview-screen";
import { SavingsScreen } from "./savings/savings-screen";
import { SettingsPage } from "./settings/settings-page";
import { SharePage } from "./share/share-page";
import { SubscriptionsScreen } from "./subscriptions/subscriptions-screen";
import { TransactionsRoute } from "./transactions/transactions-screen";

export const screenTable = [
  { name: "overview", route: "/", label: "Overview", icon: "home", screen: OverviewScreen },
  { name: "transactions", route: "/transactions", label: "Transactions", icon: "list", screen: TransactionsRoute },
  { name: "budgets", route: "/budgets", label: "Budgets", icon: "target", screen: BudgetsScreen },
  { name: "subscriptions", route: "/subscriptions", label: "Subscriptions", icon: "repeat", screen: SubscriptionsScreen },
  { name: "accounts", route: "/accounts", label: "Accounts", icon: "wallet", screen: AccountsScreen },
  { name: "savings", route: "/savings", label: "Ways to save", icon: "sparkle", screen: SavingsScreen },
  { name: "share", route: "/share", label: "Share", icon: "share", screen: SharePage },
  { name: "settings", route: "/settings", label: "Settings", icon: "settings", screen: SettingsPage },
] as const;

export type ScreenEntry = (typeof screenTable)[number];
export type ScreenName = ScreenEntry["name"];
