// Routes such as "/", "/transactions?q=rent" or "/transactions/<id>", kept in the location hash.
import { useEffect, useSyncExternalStore } from "react";

function decodeOr(text: string, decode: (text: string) => string): string {
  try {
    return decode(text);
  } catch {
    return text;
  }
}

/** The hash without its "#", URI-decoded (reserved characters stay escaped); "/" when empty. */
export function currentRoute(): string {
  const hash = window.location.hash.replace(/^#/, "");
  return hash === "" ? "/" : decodeOr(hash, decodeURI);
}

/** Moves to a route unless it is the current one already. */
export function navigateTo(route: string): void {
  if (currentRoute() !== route) window.location.hash = route;
}

/** The link target of a route, for anchors. */
export function routeHref(route: string): string {
  return `#${route}`;
}

/** The path of a route: what comes before its first "?". */
export function routePath(route: string): string {
  const mark = route.indexOf("?");
  return mark < 0 ? route : route.slice(0, mark);
}

/** A query parameter of a route, or null. */
export function routeQuery(route: string, name: string): string | null {
  const mark = route.indexOf("?");
  return mark < 0 ? null : new URLSearchParams(route.slice(mark + 1)).get(name);
}

/** Matches a pattern such as "/transactions/:id": the captures, or null when it does not match. */
export function matchRoute(pattern: string, route: string): Record<string, string> | null {
  const want = pattern.split("/").filter((part) => part !== "");
  const have = routePath(route).split("/").filter((part) => part !== "");
  if (want.length !== have.length) return null;
  const params: Record<string, string> = {};
  for (let i = 0; i < want.length; i += 1) {
    const expected = want[i] as string;
    const actual = have[i] as string;
    if (expected.startsWith(":")) params[expected.slice(1)] = decodeOr(actual, decodeURIComponent);
    else if (expected !== actual) return null;
  }
  return params;
}

function subscribe(listener: () => void): () => void {
  window.addEventListener("hashchange", listener);
  return () => window.removeEventListener("hashchange", listener);
}

/** The current route, updated on every hash change; each change scrolls the window to the top. */
export function useRoute(): string {
  const route = useSyncExternalStore(subscribe, currentRoute, () => "/");
  useEffect(() => {
    const onChange = () => window.scrollTo(0, 0);
    window.addEventListener("hashchange", onChange);
    return () => window.removeEventListener("hashchange", onChange);
  }, []);
  return route;
}
