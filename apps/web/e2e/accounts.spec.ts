// The Accounts screen in the browser against the test host: the key figures of a known set of
// accounts (one synced card stored directly, the others added by hand through the dialog with its
// refusals), and disconnecting and reconnecting a hand-made account. The steps build on each other.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";

import { expectAccessible } from "./accessibility";
import { bridgeCall, keepScreenshot, loadBridgeClient, reloadAfterWrites, signUpNewcomer, startWalk, type Walk } from "./harness";

let walk: Walk;
let page: Page;

beforeAll(async () => {
  walk = await startWalk({ height: 1100 });
  page = walk.page;
});

afterAll(() => walk?.stop());

const button = (name: string) => page.getByRole("button", { name, exact: true });
const card = (name: string) => page.getByRole("article", { name, exact: true });
const form = () => page.getByRole("form", { name: "Add an account by hand" });
const field = (label: string) => form().getByLabel(label, { exact: true });
const figure = (label: string) => page.locator(".figure-tile", { has: page.getByText(label, { exact: true }) }).locator(".figure-tile-value");

async function figures() {
  return { netWorth: await figure("Net worth").textContent(), cash: await figure("Cash").textContent(), owed: await figure("Owed").textContent() };
}

async function keepBoth(name: string) {
  await keepScreenshot(page, `${name}-light`);
  await page.emulateMedia({ colorScheme: "dark" });
  await keepScreenshot(page, `${name}-dark`);
  await page.emulateMedia({ colorScheme: "light" });
}

async function addByHand(institution: string, name: string, type: string, mask: string, balance: string) {
  await button("Add an account by hand").click();
  await field("Bank or card issuer").fill(institution);
  await field("Account name").fill(name);
  if (type !== "Checking") {
    await form().getByRole("combobox", { name: "Type" }).click();
    await page.getByRole("option", { name: type, exact: true }).click();
  }
  await field("Last 4 digits").fill(mask);
  await field("Balance").fill(balance);
  await form().getByRole("button", { name: "Add account" }).click();
  await page.locator(".vrn-toast", { hasText: `${name} added.` }).waitFor();
  await card(name).waitFor();
}

describe("the Accounts screen in the browser", () => {
  it("shows a synced card stored before the screen opens", async () => {
    await signUpNewcomer(page, walk.emulator, { name: "Alex", email: "alex.moreno@example.com", password: "Tallybrook2026" });
    await loadBridgeClient(page);
    // Money is stored in cents; a synced card owes a negative balance.
    await bridgeCall(page, "records_put", {
      resource: "accounts",
      records: [{
        id: "plaid-card", name: "Travel Card", institution: "Cedar Bank", type: "credit", mask: "5511", balance: -150000,
        creditLimit: 300000, currency: "USD", status: "connected", syncedAt: new Date().toISOString(), connectionId: "item-9",
      }],
    });
    await reloadAfterWrites(page);
    await page.goto(`${walk.host.url}#/accounts`);
    await card("Travel Card").getByText("50% of $3,000 limit used").waitFor();
    expect(await card("Travel Card").getByRole("meter").getAttribute("data-tone")).toBe("warning");
    expect(await card("Travel Card").getByRole("button").count()).toBe(0);
    expect(await figures()).toEqual({ netWorth: "-$1,500", cash: "$0", owed: "$1,500" });
  });

  it("refuses an account without issuer and name, and a mask that is not four digits", async () => {
    await button("Add an account by hand").click();
    await page.getByText("For cash, or an account you’d rather not link. You can add its transactions yourself or import them later.").waitFor();
    const add = form().getByRole("button", { name: "Add account" });
    expect(await add.isDisabled()).toBe(true);
    await field("Bank or card issuer").fill("Credit Union");
    expect(await add.isDisabled()).toBe(true);
    await field("Account name").fill("   ");
    expect(await add.isDisabled()).toBe(true);
    await field("Account name").fill("Everyday cash");
    await field("Last 4 digits").fill("12");
    await form().getByText("Enter all 4 digits, or leave it empty.").waitFor();
    expect(await add.isDisabled()).toBe(true);
    await field("Last 4 digits").fill("12345");
    expect(await field("Last 4 digits").inputValue()).toBe("1234");
    expect(await add.isDisabled()).toBe(false);
    await keepBoth("accounts-add-dialog");
    await expectAccessible(page, "add account dialog");
    await page.keyboard.press("Escape");
    await form().waitFor({ state: "detached" });
  });

  it("adds accounts by hand, and the figures equal the hand-computed ones", async () => {
    await addByHand("Credit Union", "Everyday cash", "Checking", "1234", "2000");
    await addByHand("Credit Union", "Rainy day", "Savings", "", "5000");
    await addByHand("Index Funds Co", "Brokerage", "Investment", "8800", "10000");
    // Cash 2,000 + 5,000 + 10,000; owed 1,500 on the card; net worth 17,000 - 1,500.
    expect(await figures()).toEqual({ netWorth: "$15,500", cash: "$17,000", owed: "$1,500" });
    await card("Rainy day").getByText("Credit Union ··", { exact: true }).waitFor();
    await card("Brokerage").getByText("Investment · synced now").waitFor();
    expect(await page.getByRole("region", { name: "Investments" }).getByRole("article").count()).toBe(1);
    expect(await page.getByRole("region", { name: "Cash" }).getByRole("article").count()).toBe(2);
    await page.locator(".vrn-toast").first().waitFor({ state: "detached", timeout: 10_000 });
    await keepBoth("accounts-screen");
    await expectAccessible(page, "accounts");
  });

  it("disconnects a hand-made account after asking, and reconnects it", async () => {
    await card("Everyday cash").getByRole("button", { name: "Disconnect" }).click();
    await page.getByRole("dialog", { name: "Disconnect Everyday cash?" }).waitFor();
    await page.getByText("New transactions stop syncing. Transactions you already have stay.").waitFor();
    await expectAccessible(page, "disconnect confirmation");
    await page.getByRole("dialog").getByRole("button", { name: "Cancel" }).click();
    expect(await card("Everyday cash").getByText("Connected", { exact: true }).count()).toBe(1);

    await card("Everyday cash").getByRole("button", { name: "Disconnect" }).click();
    await page.getByRole("dialog").getByRole("button", { name: "Disconnect" }).click();
    await page.locator(".vrn-toast", { hasText: "Everyday cash disconnected." }).waitFor();
    await card("Everyday cash").getByText("Disconnected", { exact: true }).waitFor();
    expect(await card("Everyday cash").getAttribute("data-muted")).toBe("");
    expect(await figures()).toEqual({ netWorth: "$13,500", cash: "$15,000", owed: "$1,500" });
    await expectAccessible(page, "accounts with a disconnected account");

    await card("Everyday cash").getByRole("button", { name: "Reconnect" }).click();
    await page.locator(".vrn-toast", { hasText: "Everyday cash is connected again." }).waitFor();
    await card("Everyday cash").getByRole("button", { name: "Disconnect" }).waitFor();
    expect(await figures()).toEqual({ netWorth: "$15,500", cash: "$17,000", owed: "$1,500" });

    // What the screen showed is what was stored.
    await page.reload();
    await card("Everyday cash").getByText("Connected", { exact: true }).waitFor();
    expect(await figures()).toEqual({ netWorth: "$15,500", cash: "$17,000", owed: "$1,500" });
    expect(walk.pageErrors).toEqual([]);
  });
});
