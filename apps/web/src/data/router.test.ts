// @vitest-environment jsdom
// Tests of the hash routes and their matching.
import { beforeEach, describe, expect, it } from "vitest";
import { currentRoute, matchRoute, navigateTo, routeHref } from "./router";

describe("matchRoute", () => {
  it.each([
    ["captures and decodes a parameter, ignoring the query", "/transactions/:id", "/transactions/a%20b?x=1", { id: "a b" }],
    ["different part counts do not match", "/transactions/:id", "/transactions", null],
    ["plain parts must be equal", "/transactions/:id", "/accounts/x", null],
    ["empty parts are dropped", "/transactions", "//transactions/", {}],
    ["no captures gives an empty object", "/", "/?q=1", {}],
    ["a malformed escape is kept as written", "/transactions/:id", "/transactions/%E0%A4", { id: "%E0%A4" }],
  ])("%s", (_label, pattern, route, expected) => {
    expect(matchRoute(pattern, route)).toEqual(expected);
  });
});

describe("hash routes", () => {
  beforeEach(() => {
    window.location.hash = "";
  });
  it("an empty hash is /", () => {
    expect(currentRoute()).toBe("/");
  });
  it("decodes the hash but keeps reserved characters escaped", () => {
    window.location.hash = "/transactions?q=caf%C3%A9%26tea";
    expect(currentRoute()).toBe("/transactions?q=café%26tea");
  });
  it("navigates and builds link targets", () => {
    navigateTo("/budgets");
    expect(window.location.hash).toBe("#/budgets");
    expect(routeHref("/transactions?q=")).toBe("#/transactions?q=");
  });
});
