import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { movesMoneyBetweenPeople } from "./privacy-people-payment";
import { createScrubber } from "./privacy-scrubber";
// @ts-expect-error: a plain script of the web app's own, without types.
import { knownWords, knownWordsFile, nameWords, nameWordsFile } from "../../scripts/known-words.mjs";

// Each text with its category, what is left of it, and what was counted as removed. The user's
// profile name is "Megan Walsh".
const cases: Array<[string, string, string, Record<string, number>]> = [
  // Between people, every word the scrubber does not know goes, wherever it stands, as one person.
  ["MARCH RENT ZOFIA NOWAK-KROL", "Housing", "MARCH RENT", { person: 1 }],
  ["SENT 40.00 KWABENA ASANTE FOR CONCERT", "Uncategorized", "SENT 40.00 FOR CONCERT", { person: 1 }],
  ["TSHEPO MOKOENA HELP MOVING OCT PAID", "Home & garden", "HELP MOVING OCT PAID", { person: 1 }],
  ["REIMB HOTEL AIGERIM NURLANOVNA", "Uncategorized", "REIMB HOTEL", { person: 1 }],
  // Beside a name's words, a common word that is a name too goes with them ("DINNER" is one).
  ["ISKANDAR RAHMAN DINNER SPLIT", "Transfers", "SPLIT", { person: 1 }],
  ["gas money for tevita 🚗", "Uncategorized", "gas money for 🚗", { person: 1 }],
  // Given names and surnames that are also English words are a name's words there.
  ["MONEY SENT ROSE MILLER", "Uncategorized", "MONEY SENT", { person: 1 }],
  ["META PAY LONG NGUYEN", "Transfers", "META PAY", { person: 1 }],
  ["CHIME PAY ANYONE APRIL ROSE", "Transfers", "CHIME PAY ANYONE", { person: 1 }],
  ["TX CHILD SUPPORT ENFORCEMENT SUN XIAOLING", "Uncategorized", "SUPPORT ENFORCEMENT", { person: 1 }],
  // Any script.
  ["转账 王小明", "Transfers", "转账", { person: 1 }],
  ["Перевод Анне Ивановой", "Transfers", "Перевод", { person: 1 }],
  ["أحمد", "Transfers", "Unknown merchant", { person: 1 }],
  // Lending and paying back, other countries' transfers, labels and household help.
  ["LENT TO KOFI BOATENG", "Uncategorized", "LENT TO", { person: 1 }],
  ["VIR SEPA RECU AMÉLIE FONTAINE", "Uncategorized", "VIR SEPA RECU", { person: 1 }],
  ["DAUERAUFTRAG JÖRG BRANDT", "Uncategorized", "DAUERAUFTRAG", { person: 1 }],
  ["NEFT CR PRIYANKA CHATURVEDI", "Uncategorized", "NEFT CR", { person: 1 }],
  ["EMPFÄNGER ŁUKASZ WIŚNIEWSKI", "Uncategorized", "EMPFÄNGER", { person: 1 }],
  ["HOUSECLEANING MARISOL QUISPE", "Home & garden", "HOUSECLEANING", { person: 1 }],
  ["CHIME SPOTME TEODORA VLAHOVIC", "Uncategorized", "CHIME", { person: 1 }],
  // Payouts, dues, pledges, channels of banking and more countries' words of money passing.
  ["CIRCLE PAYOUT KWASI ODUYA", "Uncategorized", "CIRCLE PAYOUT", { person: 1 }],
  ["CLUB DUES TO KWASI ODUYA", "Miscellaneous", "CLUB DUES TO", { person: 1 }],
  ["NETBANKING KWASI ODUYA", "Uncategorized", "NETBANKING", { person: 1 }],
  ["ZAHLUNGSEINGANG KWASI ODUYA", "Uncategorized", "ZAHLUNGSEINGANG", { person: 1 }],
  ["ΜΕΤΑΦΟΡΑ ΚΩΣΤΑΣ ΠΑΠΑΔΑΚΗΣ", "Uncategorized", "ΜΕΤΑΦΟΡΑ", { person: 1 }],
  ["UPLATA KWASI ODUYA", "Uncategorized", "UPLATA", { person: 1 }],
  ["FIVERR PAYOUT", "Uncategorized", "FIVERR PAYOUT", {}],
  // A share or half of a cost, with a shop's signs beside it.
  ["UTILITIES SHARE #4471 KWASI ODUYA", "Uncategorized", "UTILITIES SHARE", { person: 1 }],
  ["HALF OF 1200 RENT ZAINAB", "Housing", "HALF OF 1200 RENT", { person: 1 }],
  // Savings circles, gift money and friends putting money together.
  ["STOKVEL CONTRIBUTION NOMSA ZWANE", "Uncategorized", "STOKVEL CONTRIBUTION", { person: 1 }],
  ["Tontine Cotisation Aïssatou Diallo", "Uncategorized", "Tontine Cotisation", { person: 1 }],
  ["RED PACKET LIANG XIAOMEI", "Uncategorized", "RED PACKET", { person: 1 }],
  // Lessons, housing and services paid for, a party's lead before a name that ends the text, a
  // title before a name; the particles beside a name's words go with them.
  ["VIOLIN CLASSES DIPIKA CHAKRABORTY", "Childcare & education", "VIOLIN CLASSES", { person: 1 }],
  ["RENTAL PMT - GONZALO DE LA CRUZ", "Housing", "RENTAL PMT", { person: 1 }],
  ["NAILS BY THUY LINH", "Personal care", "NAILS BY", { person: 1 }],
  ["BILL SPLIT WITH DAVOOD HOSSEINI", "Uncategorized", "BILL SPLIT WITH", { person: 1 }],
  ["CASH TO EMEKA NWOSU 04/11", "Uncategorized", "CASH TO 04/11", { person: 1 }],
  ["PHYSIO SESSION DR KWAME ASANTE", "Health & medical", "SESSION DR", { person: 1 }],
  // A word of the vocabulary joined to a code or another word, other languages' words and leads.
  ["IMPS-412345-SUNITA DEVI-HDFC", "Uncategorized", "IMPS-412345", { person: 1 }],
  ["SEPA-UEBERWEISUNG AN JUERGEN SCHAEFER", "Uncategorized", "SEPA-UEBERWEISUNG AN", { person: 1 }],
  ["TRASPASO A TERCEROS XOCHITL MENDOZA", "Uncategorized", "TRASPASO A TERCEROS", { person: 1 }],
  ["フリコミ スズキ ハナコ", "Uncategorized", "フリコミ", { person: 1 }],
  ["MEMBAYAR KE BUDI SANTOSO", "Uncategorized", "MEMBAYAR KE", { person: 1 }],
  // Labels of a payment's party, trades of people, support paid through an agency, a party after
  // "FOR"; a text's own brackets are its words, and a word of the vocabulary joined to a name
  // keeps its part.
  ["CUST NAME CHIDI OKAFOR", "Uncategorized", "CUST NAME", { person: 1 }],
  ["MAKEUP ARTIST YEWANDE OJO", "Personal care", "MAKEUP ARTIST", { person: 1 }],
  ["CA DCSS DISBURSEMENT CP FARIDA NAZARI", "Uncategorized", "CA DCSS DISBURSEMENT", { person: 1 }],
  ["FOR SIONE LATU", "Miscellaneous", "FOR", { person: 1 }],
  ["TRANSFER [CHIDI OKAFOR]", "Uncategorized", "TRANSFER", { person: 1 }],
  ["XFER-CHIDI OKAFOR", "Uncategorized", "XFER", { person: 1 }],
  // A handle after "$", blanks run together, a brand that is a given name beside a name.
  ["CASH*APP*$KYILMAZ06 OAKLAND CA", "Transfers", "Cash App payment", { person: 1 }],
  ["SENT TO $KYILMAZ06", "Uncategorized", "SENT TO $", { person: 1 }],
  ["CHILD SUPP  TO  LAM HOAI NGAN CASE#6446007936 US", "Uncategorized", "CHILD SUPP TO CASE#[number] US", { person: 1, account: 1 }],
  ["INTL WIRE TO MARCUS OYELARAN", "Transfers", "INTL WIRE", { person: 1 }],
  // The payment apps' short forms, and a service's own name, which stays.
  ["ZEL TO YIFAN XIE", "Uncategorized", "ZEL TO", { person: 1 }],
  ["PYPL TRANSFER HOANG MAI", "Uncategorized", "PYPL TRANSFER", { person: 1 }],
  // A state's code before a name's word is the name's, in any case; so are a service's short form
  // and a state's name that are a surname ("WU", "WASHINGTON"). A field's label stays.
  ["CHIME PAY ANYONE MA JUNJIE", "Transfers", "CHIME PAY ANYONE", { person: 1 }],
  ["Chime Pay Anyone Ma Junjie", "Transfers", "Chime Pay Anyone", { person: 1 }],
  ["MONEYGRAM*SEND ZHIQIANG WU REF 95261413", "Transfers", "MONEYGRAM*SEND REF", { person: 1 }],
  ["TRANSFER FROM ADAEZE WASHINGTON.", "Uncategorized", "TRANSFER", { person: 1 }],
  // A party's label or relation between the lead and the name, a text that opens with its party,
  // a wire's network named.
  ["REFUND TO CUSTOMER ILARIA ROSSI", "Uncategorized", "REFUND TO CUSTOMER", { person: 1 }],
  ["FROM TOMASZ FOR CONCERT TICKETS", "Uncategorized", "FROM FOR CONCERT TICKETS", { person: 1 }],
  ["INCOMING SWIFT FROM PHUONG TRINH", "Uncategorized", "INCOMING SWIFT FROM", { person: 1 }],
  ["ATUTALÁS KOVÁCS PÉTER", "Uncategorized", "ATUTALÁS", { person: 1 }],
  // In a category of shops and bills, a send-money service before a party's lead.
  ["ZELLE TO DARIUSZ KOWAL UTILITIES", "Utilities", "Zelle payment", { person: 1 }],
  // A direct deposit of wages that names the person paid, outside the income category.
  ["QUILLMARK DIRECT DEP STAFF#54-9706 TOMASZ WRÓBEL", "Uncategorized", "DIRECT DEP STAFF-9706", { person: 1 }],
  ["WIRE OUT BNF:IFEOMA OBI OBI:RENT MAY", "Transfers", "WIRE OUT OBI:RENT MAY", { person: 1 }],
  // Known brands, banks and services, company names and public bodies stay.
  ["WIRE TRANSFER TO FIDELITY INVESTMENTS", "Savings & investments", "WIRE TRANSFER TO FIDELITY INVESTMENTS", {}],
  ["ACH TRANSFER TO GLOBEX HOLDINGS LLC", "Transfers", "ACH TRANSFER TO GLOBEX HOLDINGS LLC", {}],
  ["RECURRING TRANSFER CITY OF TACOMA", "Transfers", "RECURRING TRANSFER CITY OF TACOMA", {}],
  ["DONATION AMERICAN RED CROSS", "Gifts & donations", "DONATION AMERICAN RED CROSS", {}],
  ["ST MARYS CATHOLIC CHURCH", "Gifts & donations", "ST MARYS CATHOLIC CHURCH", {}],
  ["KHAN ACADEMY", "Gifts & donations", "KHAN ACADEMY", {}],
  ["GREENPEACE", "Gifts & donations", "GREENPEACE", {}],
  ["CHURCH OFFERING KWAME ASANTE", "Gifts & donations", "CHURCH OFFERING", { person: 1 }],
  ["RENT PAYMENT AVALON COMMUNITIES", "Housing", "RENT PAYMENT AVALON COMMUNITIES", {}],
  ["WYZANT TUTORING", "Childcare & education", "WYZANT TUTORING", {}],
  // The payment-app, transfer and cheque steps give what they gave.
  ["VENMO *OKSANA HRYTSENKO", "Transfers", "Venmo payment", { person: 1 }],
  ["Transfer to Oksana Hrytsenko", "Uncategorized", "Transfer", { person: 1 }],
  ["CHECK 3302", "Transfers", "Check", {}],
  // A purchase keeps its merchant, whatever its words: a payment word beside a shop's, a seller
  // behind a card reader, a wallet at the till.
  ["RECURRING PAYMENT AUTHORIZED ON 06/03 STEAMGAMES.COM", "Entertainment", "RECURRING PAYMENT AUTHORIZED ON 06/03 STEAMGAMES.COM", {}],
  ["AUSTIN ENERGY PAYMENT", "Utilities", "AUSTIN ENERGY PAYMENT", {}],
  ["SQ *KAMI SUSHI", "Dining & coffee", "SQ *KAMI SUSHI", {}],
  ["APPLE PAY WARBY PARKER NEW YORK NY", "Health & medical", "APPLE PAY WARBY PARKER NEW YORK NY", {}],
  ["CONTACTLESS UNIQLO SOHO", "Shopping", "CONTACTLESS UNIQLO SOHO", {}],
  // A brand with an ampersand, a brand at a text's start, a shop's name of ordinary words.
  ["ONLINE PMT TO HARRY & DAVID SVCS", "Gifts & donations", "ONLINE PMT TO HARRY & DAVID SVCS", {}],
  ["AMEX EPAYMENT ACH PMT", "Credit card payments", "AMEX EPAYMENT ACH PMT", {}],
  ["SQ *SILVER SPOON", "Dining & coffee", "SQ *SILVER SPOON", {}],
  // A shop whose name has a title in it, a place after "TO", a shop's word joined to one of the
  // vocabulary, a shop's web address.
  ["HERTZ RENT-A-CAR SEATTLE", "Travel", "HERTZ RENT-A-CAR SEATTLE", {}],
  ["1-800-FLOWERS.COM", "Gifts & donations", "1-800-FLOWERS.COM", {}],
  // A business's trade that holds a word of paying people, a service's name that is a common word.
  ["SIXT RENT A CAR", "Travel", "SIXT RENT A CAR", {}],
  ["INCOMING WIRE FEE", "Fees & interest", "INCOMING WIRE FEE", {}],
  ["WISE GUYS PIZZA", "Dining & coffee", "WISE GUYS PIZZA", {}],
  ["ONLINE ORDERING CHOWNOW LUIGIS", "Dining & coffee", "ONLINE ORDERING CHOWNOW LUIGIS", {}],
  // A card purchase through a payment service, a wallet at the till, a bill's or a shop's category.
  ["PIX COMPRA MAGAZINE LUIZA", "Uncategorized", "PIX COMPRA MAGAZINE LUIZA", {}],
  ["WECHAT PAY MEITUAN", "Uncategorized", "WECHAT PAY MEITUAN", {}],
  ["VIR SEPA EDF CLIENTS PARTICULIERS", "Utilities", "VIR SEPA EDF CLIENTS PARTICULIERS", {}],
  ["APLPAY MRS. FIELDS FREDERICK MD", "Dining & coffee", "APLPAY MRS. FIELDS FREDERICK MD", {}],
  ["UNITED AIRLINES FLIGHT TO SAN JOSE", "Travel", "UNITED AIRLINES FLIGHT TO SAN JOSE", {}],
  // A title with initials before a surname, and a party's lead before one word of a name that
  // ends the text; a German lead.
  ["SO TO MRS K PATEL REF HOUSE", "Uncategorized", "SO TO MRS REF HOUSE", { person: 1 }],
  ["concert tickets from Priyanka", "Uncategorized", "concert tickets from", { person: 1 }],
  ["Für Reinhold Brandauer", "Uncategorized", "Für", { person: 1 }],
  ["FAO RUAIRI QUINN", "Uncategorized", "FAO", { person: 1 }],
  ["SNACKS 4471 VOOR KWASI ODUYA", "Uncategorized", "SNACKS 4471 VOOR", { person: 1 }],
  ["ПОДАРОК ДЛЯ АННЫ ИВАНОВОЙ", "Uncategorized", "ПОДАРОК ДЛЯ", { person: 1 }],
  ["PROMPTPAY SOMCHAI WONGSAWAT", "Uncategorized", "PROMPTPAY", { person: 1 }],
  // Neither a payment's category nor a shop's, no word of paying, and no sign of a shop: a name
  // that starts with a given name, or with a known word before it, is a person's.
  ["MARIA OKONKWO", "Miscellaneous", "Unknown merchant", { person: 1 }],
  ["OKONKWO MARIA 12/03", "Uncategorized", "12/03", { person: 1 }],
  ["Thanks for helping Folasade", "Uncategorized", "Thanks for helping", { person: 1 }],
  // There a shop keeps its name: a brand alone or before its place, a state or a country
  // after its place, a possessive, a store's number or an order's code, a number, a business's
  // word, or a first word of a name that is no given name.
  ["IKEA BROOKLYN", "Home & garden", "IKEA BROOKLYN", {}],
  ["ROSA MEXICANO BOSTON MASSACHUSETTS", "Dining & coffee", "ROSA MEXICANO BOSTON MASSACHUSETTS", {}],
  ["HUGO BOSS OAKLAND CA SHOP", "Miscellaneous", "HUGO BOSS OAKLAND CA SHOP", {}],
  ["JULIA LONDON GB", "Home & garden", "JULIA LONDON GB", {}],
  ["WENDY'S", "Dining & coffee", "WENDY'S", {}],
  ["ELLA RALEIGH 43", "Entertainment", "ELLA RALEIGH 43", {}],
  ["GRACE*20C1CSPV", "Home & garden", "GRACE*20C1CSPV", {}],
  ["MARIA BAKERY CAMBRIDGE", "Dining & coffee", "MARIA BAKERY CAMBRIDGE", {}],
  ["GRACE & BARREL", "Home & garden", "GRACE & BARREL", {}],
  ["QUEST DIAGNOSTICS", "Health & medical", "QUEST DIAGNOSTICS", {}],
  ["TATTE CAMBRIDGE", "Dining & coffee", "TATTE CAMBRIDGE", {}],
  ["OKONKWO CHIDERA MOVING HELP", "Uncategorized", "MOVING HELP", { person: 1 }],
  // A memo typed by a person: a kind of business's word in it makes no shop of it; a state's
  // code at the end, in any case, still does.
  ["Baby gift Kwasi Oduya", "Uncategorized", "Baby gift", { person: 1 }],
  ["Snacks for Keiko and Tomasz", "Uncategorized", "Snacks for and", { person: 1 }],
  ["Cinema Paradiso", "Entertainment", "Cinema Paradiso", {}],
  ["park ave pharmacy grand rapids mi", "Health & medical", "park ave pharmacy grand rapids mi", {}],
  // A bill's word beside a word of paying, where nothing reads as a shop's.
  ["BILL SPLIT ZAINAB OYELARAN", "Uncategorized", "BILL SPLIT", { person: 1 }],
  ["RECURRING PMT ESPERANZA SOLIS", "Uncategorized", "RECURRING PMT", { person: 1 }],
  ["BILL PAY TO ROCKET MORTGAGE", "Uncategorized", "BILL PAY TO ROCKET MORTGAGE", {}],
  ["EPAY TO PELOTON", "Fitness", "EPAY TO PELOTON", {}],
  ["SWEETGREEN", "Dining & coffee", "SWEETGREEN", {}],
  // A seller cut short before its city and state is still a person.
  ["SQ *FUNMILAYO ADEKUNLE SIOUX FALLS SD", "Home & garden", "SQ * FALLS SD", { person: 1 }],
];

describe("texts that move money between people", () => {
  it.each(cases)("%j (%s) -> %j", (text, category, cleaned, removed) => {
    const scrubber = createScrubber({ names: ["Megan Walsh"] });
    expect(scrubber.merchant(text, category)).toBe(cleaned);
    expect(scrubber.counts()).toEqual(removed);
  });

  it.each([
    ["a word of sending", "MONEY SENT TO OKSANA", "Uncategorized", true],
    ["a category of payments to people", "OKSANA", "Gifts & donations", true],
    ["a send-money service", "MONEYGRAM OKSANA", "Uncategorized", true],
    ["a word of paying with no biller's or shop's beside it", "PMT OKSANA", "Uncategorized", true],
    ["a word of paying beside a shop's", "RECURRING PAYMENT NETFLIX", "Uncategorized", false],
    ["a word of paying in a bill's category", "PMT OKSANA", "Utilities", false],
    ["a service that paid a shop, in a shop's category", "TWINT MIGROS", "Groceries", false],
    ["a service before a party's lead, in a shop's category", "REVOLUT TO OKSANA", "Shopping", true],
    ["a text that opens with its party", "TO OKSANA FOR TICKETS", "Entertainment", true],
    ["a payment service's name beside a card purchase's word", "INTERAC PURCHASE LOBLAWS", "Uncategorized", false],
    ["a service's own name with a card in it", "PUSH TO CARD OKSANA HRYTSENKO", "Uncategorized", true],
    ["a card purchase, not a cheque", "CHECK CRD PURCHASE 06/17 KROGER", "Groceries", false],
    ["a seller behind a card reader", "SQ *RENT THE RUNWAY", "Shopping", false],
    ["a word of paying with only linking words beside it", "TIP FOR ESPERANZA", "Personal care", true],
    ["a weak phrase of two words", "DOG WALKER SVETLANA", "Pets", true],
    ["a card purchase in another language", "PAGO CON TARJETA MERCADONA VALENCIA", "Groceries", false],
    ["a payment at a shop named in another language", "BETALING JUMBO SUPERMARKTEN VEGHEL", "Groceries", false],
    ["a party's lead before a name that ends the text", "CONCERT TICKETS TO BAYARMAA GANBOLD 03/14", "Entertainment", true],
    ["a party's lead before a known word", "PIZZA TO GO", "Dining & coffee", false],
    ["a title before two words of a name", "PHYSIO DR KWAME ASANTE", "Health & medical", true],
    ["a credential after two words of a name", "ANANYA RAO LCSW", "Health & medical", true],
    ["a credential after an initial and a surname", "K OYELARAN CPA", "Business expenses", true],
    ["a place before a state's code that is a credential too", "ZAVINO ROCKVILLE MD", "Dining & coffee", false],
    ["a shop's name with a title", "CLV*MRS. FIELDS 8133", "Dining & coffee", false],
    ["a street's abbreviation after its number", "WATER SVC 12 OAK DR BRYN MAWR", "Utilities", false],
    ["a rent in another language, which is a word of paying people too", "HYRA ANNA LINDQVIST 4471", "Housing", true],
    ["a childminder in another language", "TAGESMUTTER ANJA WEBER 4471", "Childcare & education", true],
    ["a month and its year, which name no shop", "HELP 03/2025 OKONKWO CHIDERA", "Uncategorized", true],
    ["a month's name and its year", "HELP MARCH 2025 OKONKWO CHIDERA", "Uncategorized", true],
    ["hours worked, which name no shop", "MOVING HELP 12 HRS TSHEPO MOKOENA", "Uncategorized", true],
    ["hours in another language", "HELP 12 STD IRENA KOWALCZYK", "Uncategorized", true],
    ["a shop's number beside a month's", "HELP OKONKWO 4471 MARCH", "Uncategorized", false],
  ])("is told by %s", (_what, text, category, between) => {
    expect(movesMoneyBetweenPeople(text, category)).toBe(between);
  });

  it("keeps the user's own name under its own kind", () => {
    const scrubber = createScrubber({ names: ["Megan Walsh"] });
    expect(scrubber.merchant("CASH GIFT FROM MEGAN WALSH AND TAVITA", "Gifts & donations")).toBe("CASH GIFT AND");
    expect(scrubber.counts()).toEqual({ name: 1, person: 1 });
  });
});

describe("numbers whatever their separators", () => {
  it.each([
    ["CARD 4111.1111.1111.1111", "CARD [card number]", { card: 1 }],
    ["CARD 4111.1111.1111.1112", "CARD [card number]", { card: 1 }],
    ["CARD 4111/1111/1111/1112", "CARD [card number]", { card: 1 }],
    ["CARD:4111|1111|1111|1112", "CARD:[card number]", { card: 1 }],
    ["PMT 4111\u20131111\u20131111\u20131111 THANK YOU", "PMT [card number] THANK YOU", { card: 1 }],
    ["PAID 5500/0000/0000/0004", "PAID [card number]", { card: 1 }],
    ["CARD 4111\u00a01111\u00a01111\u00a01111", "CARD [card number]", { card: 1 }],
    ["TO DE89\u20133704\u20130044\u20130532\u20130130\u201300", "TO [account]", { account: 1 }],
    ["TO GB82.WEST.1234.5698.7654.32", "TO [account]", { account: 1 }],
    ["TEXT +44 7911 123456", "TEXT [phone]", { phone: 1 }],
    ["CALL 07911 123456", "CALL [phone]", { phone: 1 }],
    ["CALL 06 12 34 56 78", "CALL [phone]", { phone: 1 }],
    ["CALL 415\u2013555\u20130134", "CALL [phone]", { phone: 1 }],
    ["TAX SSN 123/45/6789", "TAX SSN [SSN]", { ssn: 1 }],
    ["ID 123 - 45 - 6789", "ID [SSN]", { ssn: 1 }],
    ["BIRTHDATE 14.03.1987", "BIRTHDATE [number]", { account: 1 }],
    ["DELIVER TO Hauptstraße 12, 10115 Berlin", "DELIVER TO [address], [address] Berlin", { address: 2 }],
    ["KEYS 12 rue de la Paix", "KEYS [address]", { address: 1 }],
    ["SHIP TO LONDON SW1A 1AA", "SHIP TO LONDON [address]", { address: 1 }],
    ["MAIL OTTAWA K1A 0B1", "MAIL OTTAWA [address]", { address: 1 }],
    ["UTILITY CHARLOTTE, NORTH CAROLINA 28202", "UTILITY CHARLOTTE, NORTH CAROLINA [address]", { address: 1 }],
    ["TO NL91−ABNA−0417−1643−00", "TO [account]", { account: 1 }],
    ["TO DE89 370 400 440 532 013 000", "TO [account]", { account: 1 }],
    ["CARD 4111 - 1111 1111.1111", "CARD [card number]", { card: 1 }],
    ["CARD ENDING WITH 4432", "CARD [account]", { account: 1 }],
    ["TARJETA TERMINADA EN 4432", "TARJETA [account]", { account: 1 }],
    ["PAID WITH MASTERCARD 4432", "PAID WITH MASTERCARD [account]", { account: 1 }],
    ["TRANSFER TO CHK 1745", "TRANSFER TO CHK [account]", { account: 1 }],
    ["WIRE VIA BANK 011000138/09531488", "WIRE VIA BANK [routing number]/[account]", { routing: 1, account: 1 }],
    ["TUTORING CALL 486-3666207", "TUTORING CALL [phone]", { phone: 1 }],
    ["PLZ 10115 BERLIN", "PLZ [address] BERLIN", { address: 1 }],
    ["KEYS Jalan Sultan Ismail 12", "KEYS [address]", { address: 1 }],
    ["KEYS Karl Johans gate 22", "KEYS Karl Johans gate 22", {}],
    ["KEYS Storgata 5", "KEYS [address]", { address: 1 }],
    ["KEYS 中山路123号", "KEYS [address]", { address: 1 }],
    ["KEYS Kerkstraat 4a, 1012 AB Amsterdam", "KEYS [address], [address] Amsterdam", { address: 2 }],
    ["KEYS ul. Marszałkowska 10, 00-950 Warszawa", "KEYS [address], [address] Warszawa", { address: 2 }],
  ])("%j -> %j", (text, cleaned, removed) => {
    const scrubber = createScrubber();
    expect(scrubber.text(text)).toBe(cleaned);
    expect(scrubber.counts()).toEqual(removed);
  });

  it.each([
    ["a store number with a phone's trunk zero", "Store 0482 (12345)"],
    ["a restaurant's store after its box", "JACK IN THE BOX 4512"],
    ["a date and an amount", "ON 06.03.2025 12.50"],
    ["a date before a shop in a city of a street's word", "VISA CHECK CARD 08-07 FIVE GUYS GRAND RAPIDS MI"],
    ["a store number before a city that leads with a street's word", "21 CLUB 8789 FORT WAYNE IN"],
    ["a cheque number", "DEPOSIT ITEM RETURNED CHK 72351"],
  ])("leaves %s alone", (_what, text) => {
    expect(createScrubber().text(text)).toBe(text);
  });
});

describe("the known words", () => {
  it("are the ones the word lists give today", () => {
    expect(readFileSync(knownWordsFile, "utf8")).toBe(`${(knownWords() as string[]).join("\n")}\n`);
    expect(readFileSync(nameWordsFile, "utf8")).toBe(`${(nameWords() as string[]).join("\n")}\n`);
  });
});
