// @vitest-environment jsdom
// Tests of the workspace: routes, the sidebar, the background jobs and the learned rule's text.
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { categoryEvents } from "../../data/events";
import { fakeNative, stubBrowser, type FakeNative } from "../../test/fake-native";
import type { WorkspaceModules } from "./modules";
import { learnedRuleText } from "./workspace";

let native: FakeNative;
vi.setConfig({ testTimeout: 20_000 });
vi.mock("../../data/bridge", () => ({ invoke: (name: string, args?: Record<string, unknown>) => native.invoke(name, args) }));

const { App } = await import("../app");

// Screens stand in for the working screens: they show what the workspace hands them.
const modules: WorkspaceModules = {
  screens: {
    transactions: ({ search, openId }) => <p>transactions search={search} open={openId ?? "-"}</p>,
    overview: ({ chartTheme }) => <p>overview theme={chartTheme.key}</p>,
  },
};

beforeEach(() => {
  stubBrowser();
  native = fakeNative();
  Object.assign(native.state, { signedIn: "ada@b.c", profile: { name: "Ada" } });
  native.state.accounts.set("ada@b.c", { name: "Ada", password: "pw", confirmed: true });
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  window.location.hash = "";
});

async function open(route: string, withModules: WorkspaceModules = modules) {
  window.location.hash = route;
  render(<App modules={withModules} />);
  await screen.findByRole("navigation", { name: "Main" });
}

const title = () => screen.getByRole("heading", { level: 1 }).textContent;
const current = () => screen.getByRole("link", { current: "page" }).textContent;

describe("routes", () => {
  it.each([
    ["/transactions?q=coffee", "Transactions", "transactions search=coffee open=-"],
    ["/transactions/abc123", "Transactions", "transactions search= open=abc123"],
    ["/nowhere", "Overview", "overview theme=lagoon-light"],
    ["/", "Overview", "overview theme=lagoon-light"],
  ])("%s shows %s", async (route, label, content) => {
    await open(route);
    expect(title()).toBe(label);
    expect(current()).toBe(label);
    expect(screen.getByText(content)).toBeTruthy();
  });

  it("a route whose screen is not there yet shows an empty content area under its title", async () => {
    await open("/budgets");
    expect(title()).toBe("Budgets");
    expect(screen.getByRole("main").childElementCount).toBe(0);
  });

  it("searching navigates to the transactions route, an empty text included, and keeps the text", async () => {
    const user = userEvent.setup({ delay: null });
    await open("/");
    const search = screen.getByRole("searchbox", { name: "Search transactions" }) as HTMLInputElement;
    await user.type(search, "{Enter}");
    await waitFor(() => expect(window.location.hash).toBe("#/transactions?q="));
    await user.type(search, "rent & gas{Enter}");
    await waitFor(() => expect(window.location.hash).toBe("#/transactions?q=rent%20%26%20gas"));
    expect(await screen.findByText("transactions search=rent & gas open=-")).toBeTruthy();
    expect(search.value).toBe("rent & gas");
  });
});

describe("sidebar", () => {
  it("has no lock button without a passcode", async () => {
    await open("/");
    expect(screen.queryByRole("button", { name: "Lock Tallybrook" })).toBeNull();
  });

  it("with a passcode the lock button shows the lock screen at once", async () => {
    Object.assign(native.state, { passcode: "2468", locked: false });
    const user = userEvent.setup({ delay: null });
    await open("/");
    await user.click(screen.getByRole("button", { name: "Lock Tallybrook" }));
    expect(await screen.findByRole("heading", { name: "Welcome back, Ada" })).toBeTruthy();
  });

  it("collapses and expands", async () => {
    const user = userEvent.setup({ delay: null });
    await open("/");
    await user.click(screen.getByRole("button", { name: "Collapse sidebar" }));
    expect(document.querySelector(".ws")?.hasAttribute("data-collapsed")).toBe(true);
    expect(screen.getByRole("link", { name: "Budgets" }).getAttribute("title")).toBe("Budgets");
    await user.click(screen.getByRole("button", { name: "Expand sidebar" }));
    expect(screen.getByRole("link", { name: "Budgets" }).getAttribute("title")).toBeNull();
  });

  it("the mode switch stores the opposite of the resolved mode and the charts get the new key", async () => {
    const user = userEvent.setup({ delay: null });
    await open("/");
    await user.click(screen.getByRole("button", { name: "Dark mode" }));
    expect(localStorage.getItem("vrn-mode")).toBe("dark");
    expect(screen.getByRole("button", { name: "Light mode" })).toBeTruthy();
    expect(screen.getByText("overview theme=lagoon-dark")).toBeTruthy();
  });
});

describe("background jobs", () => {
  it("starts the sync and the re-share once, reloads the screen after news and stops both on leaving", async () => {
    let news = () => {};
    const stopSync = vi.fn();
    const stopShare = vi.fn();
    let mounts = 0;
    const Counting = () => {
      mounts += 1;
      return <p>counting</p>;
    };
    const jobs: WorkspaceModules = {
      screens: { overview: () => <Counting /> },
      startAutoSync: vi.fn((onNews: () => void) => {
        news = onNews;
        return stopSync;
      }),
      startSummaryReshare: vi.fn(() => stopShare),
    };
    Object.assign(native.state, { passcode: "2468", locked: false });
    const user = userEvent.setup({ delay: null });
    await open("/", jobs);
    await waitFor(() => expect(jobs.startAutoSync).toHaveBeenCalledTimes(1));
    const before = mounts;
    act(() => news());
    expect(mounts).toBeGreaterThan(before);
    expect(jobs.startAutoSync).toHaveBeenCalledTimes(1);
    await user.click(screen.getByRole("button", { name: "Lock Tallybrook" }));
    await screen.findByRole("heading", { name: "Welcome back, Ada" });
    expect(stopSync).toHaveBeenCalledTimes(1);
    expect(stopShare).toHaveBeenCalledTimes(1);
  });

  it("a learned rule shows a success toast", async () => {
    await open("/");
    // The listener is attached in an effect, which runs after the screen is drawn: let it run
    // before the event comes, or a busy machine drops the event in between.
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    act(() => {
      categoryEvents.dispatchEvent(new CustomEvent("learned", { detail: { merchant: "Blue Bottle", category: "Coffee", moved: 2 } }));
    });
    expect(await screen.findByText("Got it: Blue Bottle goes in Coffee from now on, and 2 more transactions moved.")).toBeTruthy();
  });
});

describe("learned rule text", () => {
  it.each([
    [0, "Got it: Shell goes in Gas from now on."],
    [1, "Got it: Shell goes in Gas from now on, and 1 more transaction moved."],
    [3, "Got it: Shell goes in Gas from now on, and 3 more transactions moved."],
  ])("moved %i", (moved, text) => {
    expect(learnedRuleText({ merchant: "Shell", category: "Gas", moved })).toBe(text);
  });
});
