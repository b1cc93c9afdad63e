// @vitest-environment jsdom
// Adding a transaction by hand, and the review of uncategorised ones.
import { screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { MemoryStore } from "../../domain/fixtures/memory-store";
import { choose, memory, merchants, screenFixture, seed, sharedRender, show, stored, t, useMemory, user } from "./screen-fixture";

screenFixture();

describe("adding by hand", () => {
  const dialog = () => screen.getByRole("dialog", { name: "Add a transaction" });
  const addButton = () => within(dialog()).getByRole("button", { name: "Add transaction" }) as HTMLButtonElement;

  async function open() {
    await show();
    await user.click(screen.getByRole("button", { name: "Add transaction" }));
    return dialog();
  }

  describe("on one open dialog", () => {
    sharedRender(async () => {
      seed([]);
      await open();
    });
    const amount = () => within(dialog()).getByRole("spinbutton", { name: "Amount" });

    it("money in sets Income, money out clears it again; the button waits for merchant and amount", async () => {
      const form = dialog();
      expect(addButton().disabled).toBe(true);
      await user.type(within(form).getByRole("textbox", { name: "Merchant" }), "Acme");
      expect(addButton().disabled).toBe(true);
      await user.type(within(form).getByRole("spinbutton", { name: "Amount" }), "5");
      expect(addButton().disabled).toBe(false);
      const category = () => within(form).getByRole("combobox", { name: "Category" }).textContent;
      expect(category()).toContain("Detect from merchant");
      await choose("Type", "Money in", form);
      expect(category()).toContain("Income");
      await choose("Type", "Money out", form);
      expect(category()).toContain("Detect from merchant");
    });

    // On the merchant Acme of the case before, money out.
    it.each([
      ["an amount below a cent", "0.001"],
      ["a zero amount", "0"],
      ["more than two decimals", "1.234"],
    ])("refuses %s and stores nothing", async (_label, typed) => {
      await user.clear(amount());
      await user.type(amount(), typed);
      await user.click(addButton());
      expect(memory.records("transactions")).toEqual([]);
      expect(dialog()).toBeTruthy();
    });
  });

  it("stores 12.5 money out as -1250 cents, detected from the merchant, on the first account", async () => {
    seed([]);
    const form = await open();
    await user.type(within(form).getByRole("textbox", { name: "Merchant" }), "Starbucks");
    await user.type(within(form).getByRole("spinbutton", { name: "Amount" }), "12.5");
    await user.click(addButton());
    expect(await screen.findByText("Transaction added.")).toBeTruthy();
    expect(screen.queryByRole("dialog", { name: "Add a transaction" })).toBeNull();
    const [added] = memory.records<Record<string, unknown>>("transactions");
    expect(added).toMatchObject({
      merchant: "Starbucks", amount: -1250, description: "Added by hand", category: "Dining & coffee", categorySource: "auto",
      accountId: "chk", account: "Everyday Checking", pending: false, excluded: false, note: "",
      date: new Date().toISOString().slice(0, 10),
    });
    await waitFor(() => expect(merchants()).toEqual(["Starbucks"]));
  });

  it("puts what was added first in the open list, ahead of the day's other transactions", async () => {
    const today = new Date().toISOString().slice(0, 10);
    seed([t("a", "Corner Deli", -900, { date: today }), t("b", "Book Nook", -1500, { date: today })]);
    const form = await open();
    await user.type(within(form).getByRole("textbox", { name: "Merchant" }), "Starbucks");
    await user.type(within(form).getByRole("spinbutton", { name: "Amount" }), "4");
    await user.click(addButton());
    expect(await screen.findByText("Transaction added.")).toBeTruthy();
    await waitFor(() => expect(merchants()).toEqual(["Starbucks", "Corner Deli", "Book Nook"]));
  });

  it("without accounts stores Cash and an empty account id", async () => {
    useMemory(new MemoryStore({ transactions: [] }));
    const form = await open();
    expect(within(form).getByRole("combobox", { name: "Account" }).textContent).toContain("Cash");
    await user.type(within(form).getByRole("textbox", { name: "Merchant" }), "Farmers market");
    await user.type(within(form).getByRole("spinbutton", { name: "Amount" }), "20");
    await user.click(addButton());
    await screen.findByText("Transaction added.");
    expect(memory.records("transactions")).toMatchObject([{ account: "Cash", accountId: "", amount: -2000 }]);
  });

  it("a failed store keeps the dialog open with what was typed", async () => {
    seed([]);
    const form = await open();
    await user.type(within(form).getByRole("textbox", { name: "Merchant" }), "Acme");
    await user.type(within(form).getByRole("spinbutton", { name: "Amount" }), "3");
    // The next write is the new transaction (the categories were written when the screen loaded).
    memory.failOn = memory.calls.length + 1;
    await user.click(addButton());
    expect(await screen.findByText("The store failed")).toBeTruthy();
    expect((within(dialog()).getByRole("textbox", { name: "Merchant" }) as HTMLInputElement).value).toBe("Acme");
  });
});

describe("the review", () => {
  beforeEach(() =>
    seed([
      t("a", "Blue Bottle #12", -500, { category: "Uncategorized", date: "2026-03-01" }),
      t("b", "BLUE BOTTLE 34", -700, { category: "", date: "2026-03-05" }),
      t("c", "Hobby Hut", -2500, { category: "Uncategorized", date: "2026-03-07" }),
      t("d", "Blue Bottle", -300, { category: "Dining & coffee", date: "2026-02-01" }),
    ]),
  );

  const dialog = () => screen.getByRole("dialog", { name: "Sort uncategorized transactions" });
  const row = (merchant: string) => within(dialog()).getByText(merchant).closest("li") as HTMLElement;

  async function openReview() {
    await show();
    const banner = (await screen.findByText(/need a category/)).closest("[role=status]") as HTMLElement;
    expect(within(banner).getByText("3 transactions need a category")).toBeTruthy();
    expect(within(banner).getByText("Tallybrook couldn’t tell what 2 merchants are. Pick a category or create a new one.")).toBeTruthy();
    await user.click(within(banner).getByRole("button", { name: "Review" }));
    return dialog();
  }

  it("lists a row per merchant with its suggestion and saves it with a rule", async () => {
    await openReview();
    const blue = row("BLUE BOTTLE 34");
    expect(within(blue).getByText(/^2 charges · /)).toBeTruthy();
    expect(within(blue).getByText("-$12.00")).toBeTruthy();
    expect(within(blue).getByRole("combobox", { name: "Category" }).textContent).toContain("Dining & coffee · Lifestyle");
    expect((within(blue).getByRole("checkbox", { name: "Always use this for BLUE BOTTLE 34" }) as HTMLElement).getAttribute("aria-checked")).toBe("true");
    await user.click(within(blue).getByRole("button", { name: "Save" }));
    expect(await screen.findByText("2 transactions moved to Dining & coffee.")).toBeTruthy();
    await waitFor(() => expect(within(dialog()).queryByText("BLUE BOTTLE 34")).toBeNull());
    expect(stored("b")).toMatchObject({ category: "Dining & coffee", categorySource: "user" });
    expect(memory.records("merchant_rules")).toHaveLength(1);
  });

  it("a new category: Save waits for a name; a name that exists in other letters files under it", async () => {
    await openReview();
    const hut = row("Hobby Hut");
    const save = within(hut).getByRole("button", { name: "Save" }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    await choose("Category", "+ New category…", hut);
    const name = within(hut).getByRole("textbox", { name: "New category name" });
    await user.type(name, "   ");
    expect(save.disabled).toBe(true);
    await user.clear(name);
    await user.type(name, " shopping ");
    await user.click(save);
    expect(await screen.findByText("1 transaction moved to Shopping.")).toBeTruthy();
    expect(stored("c")!.category).toBe("Shopping");
    expect(memory.records<{ name: string }>("categories").filter((c) => c.name.toLowerCase() === "shopping")).toHaveLength(1);
  });

  it("a failed save keeps the row; when all are sorted it says so and closes", async () => {
    await openReview();
    memory.failOn = memory.calls.length + 1;
    await user.click(within(row("BLUE BOTTLE 34")).getByRole("button", { name: "Save" }));
    // A danger toast is also spoken through a live region: the text shows twice.
    expect(await screen.findAllByText("The store failed")).not.toHaveLength(0);
    expect(row("BLUE BOTTLE 34")).toBeTruthy();
    memory.failOn = undefined;
    await user.click(within(row("BLUE BOTTLE 34")).getByRole("button", { name: "Save" }));
    await waitFor(() => expect(within(dialog()).queryByText("BLUE BOTTLE 34")).toBeNull());
    const hut = row("Hobby Hut");
    await choose("Category", "Entertainment · Lifestyle", hut);
    await user.click(within(hut).getByRole("button", { name: "Save" }));
    expect(await within(dialog()).findByText("All sorted.")).toBeTruthy();
    await user.click(within(dialog()).getByRole("button", { name: "Done" }));
    await waitFor(() => expect(screen.queryByText(/need a category/)).toBeNull());
  });
});
