import { describe, expect, it } from "vitest";
import { findPrivacyKinds } from "./privacy-patterns";
import { createScrubber } from "./privacy-scrubber";

describe("scrubber text", () => {
  it.each([
    ["Mail jane.doe+bank@example.co.uk now", "Mail [email] now", { email: 1 }],
    ["See https://bank.example/statement?id=9 or www.example.com", "See [link] or [link]", { link: 2 }],
    ["SSN: 123 45 6789 on file", "[SSN] on file", { ssn: 1 }],
    ["ref 123-45-6789", "ref [SSN]", { ssn: 1 }],
    ["PAYMENT 4111-1111-1111-1111 THANK YOU", "PAYMENT [card number] THANK YOU", { card: 1 }],
    ["card 4111111111111111", "card [card number]", { card: 1 }],
    ["ABA #: 021000021 wire", "[routing number] wire", { routing: 1 }],
    ["Transfer acct #4432 ok", "Transfer [account] ok", { account: 1 }],
    ["Visa ending in 4432", "Visa [account]", { account: 1 }],
    ["Card XXXX-4432", "[account]", { account: 1 }],
    ["Acme XXXX-4432", "Acme [account]", { account: 1 }],
    ["Card \u2022\u2022\u2022\u2022 4432", "Card [account]", { account: 1 }],
    ["Call (415) 555-0134 today", "Call [phone] today", { phone: 1 }],
    ["Call +1 415.555.0134", "Call [phone]", { phone: 1 }],
    ["Deliver to 1200 Oak Hill Rd Apt 4B please", "Deliver to [address] please", { address: 1 }],
    ["Ref 123456789012", "Ref [number]", { account: 1 }],
    ["Blue   Bottle\u00a0 Coffee ", "Blue Bottle Coffee", {}],
  ])("%j -> %j", (input, output, removed) => {
    const scrubber = createScrubber();
    expect(scrubber.text(input)).toBe(output);
    expect(scrubber.counts()).toEqual(removed);
  });

  it.each([
    "Whole Foods Market",
    "Netflix.com",
    "7-Eleven",
    "Route 66 Diner",
    "2025-03-15",
    "Order 12345678",
    "Shell 42 Main",
    "Paid $1,234.56",
    "Card payment",
  ])("leaves %j alone", (input) => {
    const scrubber = createScrubber();
    expect(scrubber.text(input)).toBe(input);
    expect(scrubber.counts()).toEqual({});
  });

  it("counts distinct texts, ignoring letter case, in the order kinds are first found", () => {
    const scrubber = createScrubber();
    scrubber.text("Call 415-555-0134 or mail A@B.io");
    scrubber.text("mail a@b.io again, card 4111 1111 1111 1111");
    scrubber.text("card 5500 0000 0000 0004, call 415-555-0134");
    expect(Object.entries(scrubber.counts())).toEqual([
      ["email", 1],
      ["phone", 1],
      ["card", 2],
    ]);
  });

  it.each([
    ["Jane Doe", "Jane's Bakery", "[name] Bakery", ["jane's"]],
    ["Jane Doe", "Paid JANE DOE and doe", "Paid [name] and [name]", ["jane doe", "doe"]],
    ["Ana Maria Li", "Li & Maria's Ana Maria Li", "Li & [name] [name]", ["maria's", "ana maria li"]],
    ["José Núñez", "Tacos José", "Tacos [name]", ["josé"]],
    ["Al", "Al's Garage", "Al's Garage", []],
    ["Jane Doe", "Janet Doerr", "Janet Doerr", []],
  ])("the profile name %j in %j", (name, input, output, found) => {
    const scrubber = createScrubber({ names: [name] });
    expect(scrubber.text(input)).toBe(output);
    expect(scrubber.counts()).toEqual(found.length > 0 ? { name: found.length } : {});
  });
});

describe("scrubber merchant", () => {
  it.each([
    ["VENMO *JOHN SMITH", undefined, "Venmo payment", { person: 1 }],
    ["Zelle payment to Ann Lee", "Transfers", "Zelle payment", { person: 1 }],
    ["CASHAPP*MIKE", undefined, "Cash App payment", { person: 1 }],
    ["PayPal *Spotify", "Streaming & media", "PayPal payment", { person: 1 }],
    ["APPLE CASH 1234", undefined, "Apple Cash payment", {}],
    ["Google Pay", undefined, "Google Pay payment", {}],
    ["Transfer to John Smith", undefined, "Transfer", { person: 1 }],
    ["Online transfer to Ann Lee", "Transfers", "Online", { person: 1 }],
    ["Gift for Maria", "Gifts & donations", "Gift", { person: 1 }],
    ["Payment to Chase Credit Card", "Credit card payments", "Payment to Chase Credit Card", {}],
    ["Flowers for Maria", "Shopping", "Flowers for Maria", {}],
    ["CHECK 1042", undefined, "Check", {}],
    ["AMAZON MKTPLACE #1234", "Shopping", "AMAZON MKTPLACE", {}],
    ["POS 4821 SHELL OIL", "Transportation", "POS SHELL OIL", {}],
    ["SPOTIFY 123456", "Streaming & media", "SPOTIFY", {}],
    ["PAYMENT 4111-1111-1111-1111 THANK YOU", "Credit card payments", "PAYMENT [card number] THANK YOU", { card: 1 }],
    ["  #4417 ", undefined, "Unknown merchant", {}],
    [undefined, undefined, "Unknown merchant", {}],
  ])("%j (%s) -> %j", (name, category, cleaned, removed) => {
    const scrubber = createScrubber();
    expect(scrubber.merchant(name, category)).toBe(cleaned);
    expect(scrubber.counts()).toEqual(removed);
  });

  it("counts one card number met in two merchants once, two different ones twice", () => {
    const scrubber = createScrubber();
    scrubber.merchant("PAYMENT 4111-1111-1111-1111 THANK YOU");
    scrubber.merchant("AUTOPAY 4111-1111-1111-1111");
    expect(scrubber.counts()).toEqual({ card: 1 });
    scrubber.merchant("AUTOPAY 5500-0000-0000-0004");
    expect(scrubber.counts()).toEqual({ card: 2 });
  });
});

describe("findPrivacyKinds", () => {
  it("names each kind once, in pattern order", () => {
    expect(findPrivacyKinds("a@b.io 415-555-0134 a@c.io 123456789")).toEqual(["email", "phone", "account"]);
    expect(findPrivacyKinds('{"month":"2025-03","total":1234}')).toEqual([]);
  });
});
