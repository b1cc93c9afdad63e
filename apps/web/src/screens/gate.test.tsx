// @vitest-environment jsdom
// Tests of the screen gate and the start screens: cannot-open, lock, account forms and set-up.
import { act, cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeNative, stubBrowser, type FakeNative } from "../test/fake-native";

let native: FakeNative;
vi.setConfig({ testTimeout: 20_000 });
vi.mock("../data/bridge", () => ({ invoke: (name: string, args?: Record<string, unknown>) => native.invoke(name, args) }));

const { App } = await import("./app");

beforeEach(() => {
  stubBrowser();
  native = fakeNative();
  window.location.hash = "";
});
afterEach(cleanup);

// The welcome page repeats some labels outside the form ("Sign in", "Get started"): look in the form first.
const button = (name: string | RegExp) => {
  const form = screen.queryByRole("form");
  return (form ? within(form) : screen).getByRole("button", { name }) as HTMLButtonElement;
};
const field = (name: string | RegExp) => screen.getByLabelText(name) as HTMLInputElement;

describe("screen gate", () => {
  it.each([
    ["store not open, with the problem", { ready: false, problem: "Database: file is not a database", signedIn: "a@b.c" }, "Your data can’t be opened", "Database: file is not a database"],
    ["store not open, without a problem", { ready: false, problem: null }, "Your data can’t be opened", "Something went wrong opening the database."],
    ["signed out, even with a passcode", { passcode: "1234", locked: true }, "Sign in to Tallybrook", "Your transactions stay encrypted on this computer."],
    ["signed in and locked, greeting the profile", { signedIn: "a@b.c", passcode: "1234", locked: true, profile: { name: "Ada" } }, "Welcome back, Ada", "Forgot your passcode?"],
    ["signed in and locked without a profile", { signedIn: "a@b.c", passcode: "1234", locked: true }, "Tallybrook is locked", "Unlock"],
    ["signed in, no profile yet", { signedIn: "a@b.c" }, "Set up Tallybrook", "Signed in as a@b.c. Your data stays on this computer."],
    ["signed in with a profile", { signedIn: "a@b.c", profile: { name: "Ada" } }, "Overview", "Stored on this device"],
  ])("%s", async (_label, state, heading, text) => {
    Object.assign(native.state, state);
    native.state.accounts.set("a@b.c", { name: "Ada Lovelace", password: "pw", confirmed: true });
    render(<App />);
    expect(await screen.findByRole("heading", { name: heading })).toBeTruthy();
    expect(screen.getAllByText(text).length).toBeGreaterThan(0);
  });
});

describe("cannot-open screen", () => {
  it("“Try again” asks for the status again and moves on once the data opens", async () => {
    Object.assign(native.state, { ready: false, problem: "Keychain: The keychain is locked" });
    const user = userEvent.setup({ delay: null });
    render(<App />);
    expect(await screen.findByRole("heading", { name: "Your data can’t be opened" })).toBeTruthy();
    // The keyring was unlocked meanwhile: the native side opens the store on this status call.
    Object.assign(native.state, { ready: true, problem: null });
    await user.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByRole("heading", { name: "Sign in to Tallybrook" })).toBeTruthy();
  });
});

describe("lock screen", () => {
  it("five wrong passcodes: four plain failures, then a countdown from 30 with the field disabled", async () => {
    Object.assign(native.state, { signedIn: "a@b.c", passcode: "2468", locked: true, profile: { name: "Ada" } });
    native.state.accounts.set("a@b.c", { name: "Ada", password: "pw", confirmed: true });
    const user = userEvent.setup({ delay: null });
    render(<App />);
    await screen.findByRole("heading", { name: "Welcome back, Ada" });
    for (let attempt = 1; attempt <= 5; attempt += 1) {
      await user.type(field("Passcode"), "1111");
      await user.click(button("Unlock"));
      await waitFor(() => expect(field("Passcode").value).toBe(""));
      if (attempt < 5) expect(screen.getByText("That passcode isn’t right.")).toBeTruthy();
    }
    expect(screen.getByText("Too many tries.")).toBeTruthy();
    expect(button("Try again in 30s").disabled).toBe(true);
    expect(field("Passcode").disabled).toBe(true);
    await screen.findByRole("button", { name: "Try again in 29s" }, { timeout: 5000 });
  });

  it("the right passcode opens the main screen", async () => {
    Object.assign(native.state, { signedIn: "a@b.c", passcode: "2468", locked: true, profile: { name: "Ada" } });
    native.state.accounts.set("a@b.c", { name: "Ada", password: "pw", confirmed: true });
    const user = userEvent.setup({ delay: null });
    render(<App />);
    expect(((await screen.findByRole("button", { name: "Unlock" })) as HTMLButtonElement).disabled).toBe(true);
    await user.type(field("Passcode"), "2468");
    await user.click(button("Unlock"));
    expect(await screen.findByRole("navigation", { name: "Main" })).toBeTruthy();
  });

  it.each([
    ["confirmed, leads to the set-up form", "Erase all data", "Set up Tallybrook", 1],
    ["declined, changes nothing", "Cancel", "Welcome back, Ada", 0],
  ])("erasing %s", async (_label, choice, heading, erases) => {
    Object.assign(native.state, { signedIn: "a@b.c", passcode: "2468", locked: true, profile: { name: "Ada" } });
    native.state.accounts.set("a@b.c", { name: "Ada", password: "pw", confirmed: true });
    const user = userEvent.setup({ delay: null });
    render(<App />);
    await user.click(await screen.findByRole("button", { name: "Forgot your passcode?" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("Erase everything and start over?")).toBeTruthy();
    await user.click(within(dialog).getByRole("button", { name: choice }));
    expect(await screen.findByRole("heading", { name: heading })).toBeTruthy();
    expect(native.calls.filter((c) => c === "erase_all_data")).toHaveLength(erases);
  });
});

describe("account form", () => {
  it("the code needs 6 characters and takes at most 8", async () => {
    native.state.accounts.set("new@b.c", { name: "Ada", password: "Secret1234", confirmed: false });
    const user = userEvent.setup({ delay: null });
    render(<App />);
    await user.type(await screen.findByLabelText("Email"), "new@b.c");
    await user.type(field("Password"), "Secret1234");
    await user.click(button("Sign in"));
    // Unconfirmed: a new code is sent and the confirm step shows.
    expect(await screen.findByText("Confirm your email first. We sent you a new code.")).toBeTruthy();
    expect(native.calls).toContain("account_resend_code");
    expect(screen.getByText("We sent a 6-digit code to confirm it’s you. It went to new@b.c.")).toBeTruthy();
    await user.type(field("Code"), "12345");
    expect(button("Confirm email").disabled).toBe(true);
    await user.type(field("Code"), "6");
    expect(button("Confirm email").disabled).toBe(false);
    expect(field("Code").maxLength).toBe(8);
    // Confirming signs in at once with the kept password.
    await user.click(button("Confirm email"));
    expect(await screen.findByRole("heading", { name: "Set up Tallybrook" })).toBeTruthy();
    expect(native.calls.slice(-3)).toEqual(["account_confirm", "account_sign_in", "app_status"]);
  });

  it("sign-up with a known email goes back to sign-in with the service's message, email kept", async () => {
    native.state.accounts.set("ada@b.c", { name: "Ada", password: "Secret1234", confirmed: true });
    const user = userEvent.setup({ delay: null });
    render(<App />);
    await user.click(await screen.findByRole("button", { name: "Create an account" }));
    expect(button("Create account").disabled).toBe(true);
    await user.type(field("Your first name"), "Ada");
    await user.type(field("Email"), "ada@b.c");
    await user.type(field("Password"), "Secret1234");
    await user.click(button("Create account"));
    expect(await screen.findByText("An account with this email already exists. Sign in instead.")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Sign in to Tallybrook" })).toBeTruthy();
    expect(field("Email").value).toBe("ada@b.c");
  });

  it("other failures show under the fields and keep the step", async () => {
    const user = userEvent.setup({ delay: null });
    render(<App />);
    await user.type(await screen.findByLabelText("Email"), "x@b.c");
    await user.type(field("Password"), "nope");
    await user.click(button("Sign in"));
    expect((await screen.findByRole("alert")).textContent).toBe("Wrong email or password.");
    expect(screen.getByRole("heading", { name: "Sign in to Tallybrook" })).toBeTruthy();
  });

  it("without a server the notice shows and the button stays disabled", async () => {
    native.state.server = false;
    const user = userEvent.setup({ delay: null });
    render(<App />);
    await user.type(await screen.findByLabelText("Email"), "x@b.c");
    await user.type(field("Password"), "pw");
    expect(screen.getByText(/isn’t connected to a Tallybrook server yet/)).toBeTruthy();
    expect(button("Sign in").disabled).toBe(true);
  });
});

describe("set-up form", () => {
  beforeEach(() => {
    native.state.signedIn = "ada@b.c";
    native.state.accounts.set("ada@b.c", { name: "  Ada   Lovelace ", password: "pw", confirmed: true });
  });

  it("prefills the first word of the account's name", async () => {
    render(<App />);
    expect((await screen.findByLabelText("Your first name") as HTMLInputElement).value).toBe("Ada");
  });

  it.each([
    ["a short passcode", "123", "", "Use at least 4 characters."],
    ["a mismatch", "1234", "1235", "The passcodes don’t match."],
  ])("shows %s and keeps Get started disabled", async (_label, passcode, confirm, message) => {
    const user = userEvent.setup({ delay: null });
    render(<App />);
    await user.type(await screen.findByLabelText("Passcode (optional)"), passcode);
    if (confirm) await user.type(field("Confirm passcode"), confirm);
    expect(screen.getByText(message)).toBeTruthy();
    expect(button("Get started").disabled).toBe(true);
  });

  it("sets the passcode before saving the profile, then opens the main screen", async () => {
    const user = userEvent.setup({ delay: null });
    render(<App />);
    await user.type(await screen.findByLabelText("Passcode (optional)"), "2468");
    expect(button("Get started").disabled).toBe(true);
    await user.type(field("Confirm passcode"), "2468");
    await user.click(button("Get started"));
    expect(await screen.findByRole("navigation", { name: "Main" })).toBeTruthy();
    const order = native.calls.filter((c) => c === "passcode_set" || c === "profile_save");
    expect(order).toEqual(["passcode_set", "profile_save"]);
    expect(button("Lock Tallybrook")).toBeTruthy();
    await act(async () => {});
  });
});
