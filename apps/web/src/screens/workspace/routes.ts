// Which screen the content area shows for a route.
import { matchRoute, routePath, routeQuery } from "../../data/router";

export type ScreenRoute =
  | { screen: "transactions"; search: string; openId?: string }
  | { screen: "budgets" | "subscriptions" | "accounts" | "savings" | "share" | "settings" | "overview" };

const plain = ["budgets", "subscriptions", "accounts", "savings", "share", "settings"] as const;

export function resolveRoute(route: string): ScreenRoute {
  const opened = matchRoute("/transactions/:id", route);
  if (opened) return { screen: "transactions", search: "", openId: opened.id as string };
  const path = routePath(route);
  if (path === "/transactions") return { screen: "transactions", search: routeQuery(route, "q") ?? "" };
  for (const name of plain) if (path === `/${name}`) return { screen: name };
  return { screen: "overview" };
}
