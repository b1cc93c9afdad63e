export interface NavItem {
  route: string;
  icon: string;
  label: string;
}

/** The main navigation, in display order. */
export const navItems: NavItem[] = [
  { route: "/", icon: "home", label: "Overview" },
  { route: "/transactions", icon: "list", label: "Transactions" },
  { route: "/budgets", icon: "target", label: "Budgets" },
  { route: "/subscriptions", icon: "repeat", label: "Subscriptions" },
  { route: "/accounts", icon: "wallet", label: "Accounts" },
  { route: "/savings", icon: "sparkle", label: "Ways to save" },
  { route: "/share", icon: "share", label: "Share" },
  { route: "/settings", icon: "settings", label: "Settings" },
];

/** The item for a path: "/" only for itself, the others for every path they begin; else Overview. */
export function activeNavItem(path: string): NavItem {
  const found = navItems.find((item) => (item.route === "/" ? path === "/" : path.startsWith(item.route)));
  return found ?? (navItems[0] as NavItem);
}
