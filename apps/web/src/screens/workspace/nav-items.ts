// The main navigation's items, from the screen table, and the one a path makes active.
import { screenTable } from "../screen-table";

export interface NavItem {
  route: string;
  icon: string;
  label: string;
}

/** The main navigation, in display order. */
export const navItems: NavItem[] = screenTable.map(({ route, icon, label }) => ({ route, icon, label }));

/** The item for a path: "/" only for itself, the others for every path they begin; else Overview. */
export function activeNavItem(path: string): NavItem {
  const found = navItems.find((item) => (item.route === "/" ? path === "/" : path.startsWith(item.route)));
  return found ?? (navItems[0] as NavItem);
}
