// Which screen the content area shows for a route.
import { matchRoute, routePath, routeQuery } from "../../data/router";
import { screenTable, type ScreenName } from "../screen-table";

export type ScreenRoute =
  | { screen: "transactions"; search: string; openId?: string }
  | { screen: Exclude<ScreenName, "transactions"> };

export function resolveRoute(route: string): ScreenRoute {
  const opened = matchRoute("/transactions/:id", route);
  if (opened) return { screen: "transactions", search: "", openId: opened.id as string };
  const path = routePath(route);
  if (path === "/transactions") return { screen: "transactions", search: routeQuery(route, "q") ?? "" };
  for (const { name, route: screenRoute } of screenTable) {
    if (name !== "transactions" && name !== "overview" && path === screenRoute) return { screen: name };
  }
  return { screen: "overview" };
}
