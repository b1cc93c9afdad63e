// @vitest-environment jsdom
// What the Accounts screen does when the store fails: nothing the user typed or saw is lost.
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BankApiContext } from "../../bank/bank-services";
import type { BankApi } from "../../bank/bank-api";
import { createRecordStore } from "../../data/record-store";
import { ServicesProvider } from "../../data/services";
import { ConfirmHost, ThemeProvider } from "../../kit";
import { stubBrowser } from "../../test/fake-native";
import { AccountsScreen } from "./accounts-screen";
import { testServices } from "../../test/cached-store";

vi.setConfig({ testTimeout: 20_000 });

/** Records in memory behind the record commands; the named commands fail while listed in `failing`. */
function memoryNative(accounts: Array<Record<string, unknown>>) {
  const failing = new Set<string>();
  const call = async <T,>(command: string, args: Record<string, unknown> = {}): Promise<T> => {
    if (failing.has(command)) throw new Error("The database is busy.");
    if (command === "records_all") return (args.resource === "accounts" ? structuredClone(accounts) : []) as T;
    if (command === "records_put") {
      for (const record of args.records as Array<Record<string, unknown>>) {
        const at = accounts.findIndex((stored) => stored.id === record.id);
        if (at >= 0) accounts[at] = record;
        else accounts.push(record);
      }
    }
    return null as T;
  };
  return { failing, services: testServices(createRecordStore(call)) };
}

const noBanks: BankApi = {
  linkStart: vi.fn(), linkPoll: vi.fn(), sync: vi.fn(), commit: vi.fn(), disconnect: vi.fn(),
  connections: async () => [],
};

function show(native: ReturnType<typeof memoryNative>) {
  render(
    <ThemeProvider>
      <ServicesProvider services={native.services}>
        <BankApiContext.Provider value={noBanks}>
          <AccountsScreen />
        </BankApiContext.Provider>
      </ServicesProvider>
      <ConfirmHost />
    </ThemeProvider>,
  );
}

const cash = { id: "a1", name: "Wallet", institution: "Home", type: "checking", mask: "", balance: 12_000, creditLimit: 0, status: "connected" };

beforeEach(stubBrowser);
afterEach(cleanup);

describe("the Accounts screen when the store fails", () => {
  it("shows the failed load with Try again, which loads again", async () => {
    const native = memoryNative([cash]);
    native.failing.add("records_all");
    show(native);
    await screen.findByText("The database is busy.");
    native.failing.clear();
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await screen.findByRole("article", { name: "Wallet" });
    expect(screen.getAllByText("$120").length).toBeGreaterThan(0);
  });

  it("keeps the add dialog open with its values when saving fails", async () => {
    const native = memoryNative([cash]);
    show(native);
    await screen.findByRole("article", { name: "Wallet" });
    fireEvent.click(screen.getByRole("button", { name: "Add an account by hand" }));
    const form = await screen.findByRole("form", { name: "Add an account by hand" });
    fireEvent.change(within(form).getByLabelText("Bank or card issuer"), { target: { value: "Credit Union" } });
    fireEvent.change(within(form).getByLabelText("Account name"), { target: { value: "Rainy day" } });
    fireEvent.change(within(form).getByLabelText("Balance"), { target: { value: "250.75" } });
    native.failing.add("records_put");
    fireEvent.click(within(form).getByRole("button", { name: "Add account" }));
    await screen.findByText("The database is busy.", { selector: ".vrn-toast-title" });
    expect((within(form).getByLabelText("Account name") as HTMLInputElement).value).toBe("Rainy day");
    expect(screen.queryByRole("article", { name: "Rainy day" })).toBeNull();

    native.failing.clear();
    fireEvent.click(within(form).getByRole("button", { name: "Add account" }));
    await screen.findByRole("article", { name: "Rainy day" });
    await waitFor(() => expect(screen.queryByRole("form", { name: "Add an account by hand" })).toBeNull());
    expect(screen.getByRole("article", { name: "Rainy day" }).textContent).toContain("$250.75");
  });

  it("leaves an account as it was when disconnecting it fails", async () => {
    const native = memoryNative([cash]);
    show(native);
    const card = await screen.findByRole("article", { name: "Wallet" });
    native.failing.add("records_put");
    fireEvent.click(within(card).getByRole("button", { name: "Disconnect" }));
    const confirm = await screen.findByRole("dialog", { name: "Disconnect Wallet?" });
    fireEvent.click(within(confirm).getByRole("button", { name: "Disconnect" }));
    await screen.findByText("The database is busy.", { selector: ".vrn-toast-title" });
    expect(within(card).getByText("Connected")).toBeTruthy();
    expect(within(card).getByRole("button", { name: "Disconnect" })).toBeTruthy();
  });
});
