// Tests of the scrubber on people's names and numbers, found by where they stand in a text.
import { describe, expect, it } from "vitest";
import { createScrubber } from "./privacy-scrubber";

// Each text with its category, what is left of it, and what was counted as removed. The user's
// profile name is "Megan Walsh".
const cases: Array<[string, string, string, Record<string, number>]> = [
  // After a cheque's number, a deposit's "FROM" or a service's "TO", whatever name stands there.
  ["CHK 2210 MICHAEL JOHNSON", "Uncategorized", "CHK", { person: 1 }],
  ["CHK 2210 OLUWASEUN ADEYEMI", "Uncategorized", "CHK", { person: 1 }],
  ["CHK 2210 NGUYEN VAN AN", "Uncategorized", "CHK", { person: 1 }],
  ["MOBILE CHECK DEP FROM ADEBAYO OKAFOR", "Transfers", "MOBILE CHECK DEP", { person: 1 }],
  ["CHILD SUPPORT TO THANH PHAM", "Childcare & education", "CHILD SUPPORT", { person: 1 }],
  ["DEP CHK 8812 KOWALCZYK ZOFIA", "Transfers", "DEP CHK", { person: 1 }],
  ["DEP CHK 8812 JOHNSON MARY", "Transfers", "DEP CHK", { person: 1 }],
  // The same text whatever the first name is.
  ...["MICHAEL", "OLUWASEUN", "THANH", "SRINIVAS", "BARTLOMIEJ", "YOUSSEF", "XIMENA"].map(
    (first): [string, string, string, Record<string, number>] => [`WIRE TRANSFER TO ${first} SMITH REF 120243`, "Uncategorized", "WIRE TRANSFER REF", { person: 1 }],
  ),
  // Money-transfer services and card readers that print a person as the seller.
  ["REMITLY SEND 4028169 SRINIVAS RAO PURPOSE FAMILY SUPPORT", "Uncategorized", "REMITLY SEND 4028169 PURPOSE FAMILY SUPPORT", { person: 1 }],
  ["WESTERN UNION XIMENA ROJAS MTCN 8841203", "Uncategorized", "WESTERN UNION MTCN", { person: 1 }],
  ["WISE TRANSFER TO BARTLOMIEJ NOWAK REF 662190", "Uncategorized", "WISE TRANSFER TO REF", { person: 1 }],
  ["SQ *OLUWASEUN ADEYEMI", "Shopping", "SQ *", { person: 1 }],
  // "SUN" and "BAO" are among the commonest surnames and given names, not a shop's words alone.
  ["SQ *HAOYU SUN", "Dining & coffee", "SQ *", { person: 1 }],
  ["SQ *THI BAO LUONG CEDAR RAPIDS IA", "Dining & coffee", "SQ * CEDAR RAPIDS IA", { person: 1 }],
  ["SQ *GOLDEN SUN", "Dining & coffee", "SQ *GOLDEN SUN", {}],
  // The other readers' prefixes, an underscore before the star, and a brand behind one.
  ["TST* CHIAMAKA EZE", "Dining & coffee", "TST*", { person: 1 }],
  ["CLV*OLUWASEUN ADEBAYO", "Home & garden", "CLV*", { person: 1 }],
  ["ZETTLE_*WANJIRU KAMAU", "Personal care", "ZETTLE_*", { person: 1 }],
  ["SQUARE *ABENA MENSAH", "Dining & coffee", "SQUARE *", { person: 1 }],
  ["TST* NEIMAN MARCUS LAREDO TX", "Shopping", "TST* NEIMAN MARCUS LAREDO TX", {}],
  ["PP*YOUSSEF BENALI", "Shopping", "PP*", { person: 1 }],
  ["SQ *BLUE BOTTLE COFFEE", "Dining & coffee", "SQ *BLUE BOTTLE COFFEE", {}],
  // A one-word seller is a trading name far more often than a person: it stays.
  ["SQ *OLUWASEUN", "Shopping", "SQ *OLUWASEUN", {}],
  // Wire and ACH field labels, also between slashes and before "=".
  ["WIRE OUT PAYER: XIMENA ROJAS REF 88123", "Uncategorized", "WIRE OUT REF", { person: 1 }],
  ["WIRE IN BNF=THANH PHAM ORG=ACME CORP", "Uncategorized", "WIRE IN ORG=ACME CORP", { person: 1 }],
  ["FEDWIRE DEBIT /BNF/BARTLOMIEJ NOWAK/ REF 1553559", "Uncategorized", "FEDWIRE DEBIT REF", { person: 1 }],
  // ISO 20022 parties, other languages' labels of a payment's party, and a person a payment is for,
  // whatever shop's signs stand beside them.
  ["SEPA 4471 CDTR KWASI ODUYA", "Shopping", "SEPA", { person: 1 }],
  ["REF 4471 KONTOINHABER KWASI ODUYA", "Uncategorized", "REF", { person: 1 }],
  ["HAVALE 4471 ALICI KWASI ODUYA", "Uncategorized", "HAVALE", { person: 1 }],
  ["TRF 4471 PENERIMA KWASI ODUYA", "Uncategorized", "TRF", { person: 1 }],
  ["振込 4471 受取人 ヤマダ タロウ", "Uncategorized", "振込", { person: 1 }],
  ["DONATION IN MEMORY OF KWASI ODUYA", "Gifts & donations", "DONATION", { person: 1 }],
  ["TUITION 4471 STUDENT NAME KWASI ODUYA", "Childcare & education", "TUITION", { person: 1 }],
  ["CHEQUE 4471 PAY TO THE ORDER OF KWASI ODUYA", "Uncategorized", "CHEQUE", { person: 1 }],
  ["VIREMENT 4471 EXPEDITEUR KWASI ODUYA", "Uncategorized", "VIREMENT", { person: 1 }],
  // A field's label that names a person only before a colon or between slashes.
  ["WIRE 4471 /NM/KWASI ODUYA/", "Uncategorized", "WIRE", { person: 1 }],
  ["REF 4471 NM: KWASI ODUYA", "Shopping", "REF", { person: 1 }],
  ["SANTA FE NM 87501", "Travel", "SANTA FE NM [address]", { address: 1 }],
  ["WIRE FOR FURTHER CREDIT SRINIVAS IYER ACCT 12345678", "Uncategorized", "WIRE [account]", { account: 1, person: 1 }],
  ["INCOMING WIRE ORIGINATOR: YOUSSEF BENALI", "Uncategorized", "INCOMING WIRE", { person: 1 }],
  ["WIRE REMITTER: ADEBAYO OKAFOR", "Uncategorized", "WIRE", { person: 1 }],
  ["REAL TIME TRANSFER RECD FROM: OLUWASEUN ADEYEMI", "Transfers", "REAL TIME TRANSFER RECD", { person: 1 }],
  // After a payment's "TO" or "FROM", a name of two words that reads as no shop's; a biller stays.
  ["ACH CREDIT FROM OLUWASEUN ADEYEMI", "Income", "ACH CREDIT", { person: 1 }],
  ["ONLINE PAYMENT TO GREENSKY", "Loan payments", "ONLINE PAYMENT TO GREENSKY", {}],
  ["ACH DEBIT TO GREEN MOUNTAIN POWER", "Utilities", "ACH DEBIT TO GREEN MOUNTAIN POWER", {}],
  // Texts a user typed, particles, and letters beyond ASCII.
  ["OLUWASEUN ADEYEMI RENT NOV", "Housing", "RENT NOV", { person: 1 }],
  ["Rent - Mary Johnson (landlord)", "Housing", "Rent - (landlord)", { person: 1 }],
  ["Beneficiary: Zofia Kowalczyk, IBAN DE89 3704 0044 0532 0130 00", "Transfers", "IBAN [account]", { account: 1, person: 1 }],
  ["WIRE TO MARIE ST. JEAN REF 123456", "Uncategorized", "WIRE REF", { person: 1 }],
  ["TRANSFER TO JUAN DE LA CRUZ", "Transfers", "TRANSFER", { person: 1 }],
  ["TRANSFER TO ŁUKASZ WÓJCIK", "Transfers", "Transfer", { person: 1 }],
  ["TRANSFER TO NGUYỄN THỊ ƯỚC", "Transfers", "Transfer", { person: 1 }],
  ["ZAHLUNG AN JOSÉ NÚÑEZ GROß", "Uncategorized", "ZAHLUNG AN", { person: 1 }],
  // The user's own name before a transfer to self.
  ["MEGAN WALSH TRANSFER TO SELF", "Transfers", "[name] TRANSFER TO SELF", { name: 1 }],
  // IBANs with letters in their last groups, in lower case, and after their label.
  ["IBAN MU17 BOMM 0101 1010 3030 0200 000M UR", "Transfers", "IBAN [account]", { account: 1 }],
  ["WIRE QA58DOHB00001234567890ABCDEFG", "Transfers", "WIRE [account]", { account: 1 }],
  ["IBAN MT84 MALT 0110 0001 2345 MTLC AST0 01S", "Transfers", "IBAN [account]", { account: 1 }],
  ["iban de89 3704 0044 0532 0130 00", "Transfers", "iban [account]", { account: 1 }],
  ["IBAN: DE12 3704 0044 0532 0130 00", "Transfers", "IBAN: [account]", { account: 1 }],
  ["BR1800360305000010009795493C1 SWIFT", "Transfers", "[account] SWIFT", { account: 1 }],
  // Last fours, masks and international phone numbers.
  ["VISA (4785) STARBUCKS", "Dining & coffee", "VISA [account] STARBUCKS", { account: 1 }],
  ["PAYMENT AcctEnd:6781", "Credit card payments", "PAYMENT [account]", { account: 1 }],
  ["TRANSFER TO CHK *8085", "Transfers", "TRANSFER TO CHK [account]", { account: 1 }],
  ["*8085", "Uncategorized", "[account]", { account: 1 }],
  ["CARD \u2731\u2731\u2731\u27318085 TARGET", "Shopping", "CARD [account] TARGET", { account: 1 }],
  ["CARD \u25cf\u25cf\u25cf\u25cf 8085 TARGET", "Shopping", "CARD [account] TARGET", { account: 1 }],
  ["CALL +84 90 123 4567", "Uncategorized", "CALL [phone]", { phone: 1 }],
  ["TOP UP +91 98765 43210", "Uncategorized", "TOP UP [phone]", { phone: 1 }],
  // Addresses in their rarer forms.
  ["RENT 1368 1/2 W 5TH ST", "Housing", "RENT [address]", { address: 1 }],
  ["MAIL RR 2 BOX 45", "Uncategorized", "MAIL [address]", { address: 1 }],
  ["SHIP TO PSC 1234 BOX 5678 APO AE 09012", "Uncategorized", "SHIP TO [address]", { address: 1 }],
  ["ENVIO CALLE LUNA 123", "Uncategorized", "ENVIO [address]", { address: 1 }],
  ["AVENIDA PONCE DE LEON 1500", "Uncategorized", "[address]", { address: 1 }],
  ["URB LAS GLADIOLAS", "Uncategorized", "[address]", { address: 1 }],
  ["FEE POST OFFICE BOX 4412", "Uncategorized", "FEE [address]", { address: 1 }],
  ["FEE P O DRAWER 45", "Uncategorized", "FEE [address]", { address: 1 }],
  ["RENT 45 OAK ST APT 2 94110", "Housing", "RENT [address] [address]", { address: 2 }],
  // Numbers after the labels that say what they are.
  ["DMV DOB 03/14/1985", "Uncategorized", "DMV DOB [number]", { account: 1 }],
  ["DMV DL# D1234567", "Uncategorized", "DMV DL# [number]", { account: 1 }],
  ["COUNTY LIC NO 8812345", "Uncategorized", "COUNTY LIC NO [number]", { account: 1 }],
  ["BACKGROUND CHECK ID NO A12345678", "Uncategorized", "BACKGROUND CHECK ID NO [number]", { account: 1 }],
  // Merchants that read like a person, a place or an address stay whole.
  ["CITY OF SAN JOSE PARKING", "Transportation", "CITY OF SAN JOSE PARKING", {}],
  ["BILL PAY TO MORGAN STANLEY", "Savings & investments", "BILL PAY TO MORGAN STANLEY", {}],
  ["ONLINE PAYMENT TO SALLIE MAE", "Loan payments", "ONLINE PAYMENT TO SALLIE MAE", {}],
  ["RECURRING TRANSFER TO ROBINHOOD", "Transfers", "RECURRING TRANSFER TO ROBINHOOD", {}],
  ["RECURRING TRANSFER TO ROBINHOOD", "Savings & investments", "RECURRING TRANSFER TO ROBINHOOD", {}],
  ["PIN PURCHASE 06/28 10:27 PARK PLACE DENTAL", "Health & medical", "PIN PURCHASE 06/28 10:27 PARK PLACE DENTAL", {}],
  ["1 HOTEL SOUTH BEACH", "Travel", "1 HOTEL SOUTH BEACH", {}],
  // What the payment-app and transfer steps make of a text stays as they make it.
  ["Transfer to John Smith", "Uncategorized", "Transfer", { person: 1 }],
  ["Transfer to José Núñez", "Uncategorized", "Transfer", { person: 1 }],
  ["PayPal *Spotify", "Streaming & media", "PayPal payment", { person: 1 }],
];

describe("people and numbers found by where they stand", () => {
  it.each(cases)("%j (%s) -> %j", (text, category, cleaned, removed) => {
    const scrubber = createScrubber({ names: ["Megan Walsh"] });
    expect(scrubber.merchant(text, category)).toBe(cleaned);
    expect(scrubber.counts()).toEqual(removed);
  });
});
