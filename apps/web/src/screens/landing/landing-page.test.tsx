// @vitest-environment jsdom
// Tests of the welcome page.
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeNative, stubBrowser, type FakeNative } from "../../test/fake-native";

let native: FakeNative;
vi.setConfig({ testTimeout: 20_000 });
vi.mock("../../data/bridge", () => ({ invoke: (name: string, args?: Record<string, unknown>) => native.invoke(name, args) }));

const { App } = await import("../app");

beforeEach(() => {
  stubBrowser();
  native = fakeNative();
});
afterEach(cleanup);

const bar = () => within(screen.getByRole("banner"));

describe("welcome page", () => {
  it.each([
    ["signed out", null, "Sign in", "Email"],
    ["signed in without a profile", "ada@b.c", "Get started", "Your first name"],
  ])("%s: the bar button and the form area", async (_label, signedIn, barButton, firstField) => {
    native.state.signedIn = signedIn;
    native.state.accounts.set("ada@b.c", { name: "", password: "pw", confirmed: true });
    const user = userEvent.setup({ delay: null });
    render(<App />);
    const area = await screen.findByRole("form");
    expect(area.closest("#get-started")).toBeTruthy();
    const scroll = vi.spyOn(Element.prototype, "scrollIntoView");
    (document.activeElement as HTMLElement | null)?.blur();
    await user.click(bar().getByRole("button", { name: barButton }));
    expect(scroll).toHaveBeenCalledWith({ behavior: "smooth", block: "center" });
    expect(document.activeElement).toBe(screen.getByLabelText(firstField));
  });

  it("the closing Get started brings the form back and focuses it", async () => {
    const user = userEvent.setup({ delay: null });
    render(<App />);
    await screen.findByRole("form");
    const buttons = screen.getAllByRole("button", { name: "Get started" });
    (document.activeElement as HTMLElement | null)?.blur();
    await user.click(buttons[buttons.length - 1]!);
    expect(document.activeElement).toBe(screen.getByLabelText("Email"));
  });

  it("names the desktop's keyring in its Security section, as this edition keeps the keys there", async () => {
    render(<App />);
    await screen.findByRole("form");
    const security = document.getElementById("security")!;
    expect(within(security).getByRole("heading", { name: "The key is in your keyring" })).toBeTruthy();
    expect(within(security).getByText(/^The database key and your sealed bank connection tokens are kept in your desktop’s keyring, not in files\./)).toBeTruthy();
    expect(document.body.textContent).not.toContain("macOS");
  });

  it("carries the fixed texts with typographic quotation marks where the page's own", async () => {
    render(<App />);
    await screen.findByRole("form");
    expect(screen.getByText(/^Rules like "budget is 80% spent", "charge over \$200", "new subscription" or "balance is low", as notifications on your computer\.$/)).toBeTruthy();
    expect(screen.getByText("What happens when a transaction can’t be categorized?")).toBeTruthy();
    expect(screen.getByRole("group", { name: "Example of the dashboard" })).toBeTruthy();
    expect(screen.getByRole("region", { name: "Supported institutions" }).textContent).toContain("and 12,000+ more");
  });
});
