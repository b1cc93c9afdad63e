// Tests of the privacy scrubber on texts and merchants, and of the kinds of details it finds.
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
    ["Call (415)555-0134", "Call [phone]", { phone: 1 }],
    ["Transfer from CHK ...4432", "Transfer from CHK [account]", { account: 1 }],
    ["Savings \u2026 4432 and x9876", "Savings [account] and [account]", { account: 2 }],
    ["Deliver to 1200 Oak Hill Rd Apt 4B please", "Deliver to [address] please", { address: 1 }],
    ["Ref 123456789012", "Ref [number]", { account: 1 }],
    ["PO BOX 1234", "[address]", { address: 1 }],
    ["Blue   Bottle\u00a0 Coffee ", "Blue Bottle Coffee", {}],
    // Addresses of other countries and wordings: their street types, house numbers with a letter
    // or a unit, labels before a colon, street words after the name, house-number words.
    ["Deliver to 8 Holly Close, Reading RG1 2AB", "Deliver to [address], Reading [address]", { address: 2 }],
    ["COUNCIL TAX 221B Baker Street London", "COUNCIL TAX [address] London", { address: 1 }],
    ["RENT Unit 4/17 Ocean Road", "RENT Unit [address]", { address: 1 }],
    ["SERVICE LOCATION: 2211 N Lincoln Street", "SERVICE LOCATION: [address]", { address: 1 }],
    ["3 BROTHERS PIZZA 12 MAIN ST", "3 BROTHERS PIZZA [address]", { address: 1 }],
    ["SPAR Mariahilfer Straße 12", "SPAR [address]", { address: 1 }],
    ["RENT Drottning Kristinas väg 5", "RENT [address]", { address: 1 }],
    ["ALUGUEL Av. do Mar, 1578", "ALUGUEL [address]", { address: 1 }],
    ["ARRIENDO Calle 93 # 11-26 Bogotá", "ARRIENDO [address] Bogotá", { address: 1 }],
    // Postcodes past a flat's marks, after a country's letters or a state, after a label.
    ["LIEFERUNG Kastanienweg 3 D-50667 Köln", "LIEFERUNG [address] [address] Köln", { address: 2 }],
    ["RENDA Rua Augusta 112 2º Esq 1100-053 Lisboa", "RENDA [address] 2º Esq [address] Lisboa", { address: 2 }],
    ["BONDI NSW 2026", "BONDI NSW [address]", { address: 1 }],
    ["POWER Brisbane, Queensland 4000 THANKS", "POWER Brisbane, Queensland [address] THANKS", { address: 1 }],
    ["AUSTIN TX-78701", "AUSTIN TX-[address]", { address: 1 }],
    ["BOSTON/MA/02108", "BOSTON/MA/[address]", { address: 1 }],
    ["Boston_MA_02108", "Boston_MA_[address]", { address: 1 }],
    ["SPRINGFIELD IL (62704)", "SPRINGFIELD IL ([address])", { address: 1 }],
    ["HOME DEPOT ZIP=62704", "HOME DEPOT ZIP=[address]", { address: 1 }],
    ["HOME DEPOT ZIP/62704", "HOME DEPOT ZIP/[address]", { address: 1 }],
    ["SHELL SPRINGFIELD IL:62704", "SHELL SPRINGFIELD IL:[address]", { address: 1 }],
    ["SHELL SPRINGFIELD ILLINOIS62704", "SHELL SPRINGFIELD ILLINOIS[address]", { address: 1 }],
    ["SHELL SPRINGFIELD IL 62704-12", "SHELL SPRINGFIELD IL [address]", { address: 1 }],
    ["shell tallahassee fl47110", "shell tallahassee fl[address]", { address: 1 }],
    ["shell oil austin tx 78701 thanks", "shell oil austin tx [address] thanks", { address: 1 }],
    ["shell oil austin in 46201 thanks", "shell oil austin in [address] thanks", { address: 1 }],
    ["SHELL SPRINGFIELD ILL 62704 THANKS", "SHELL SPRINGFIELD ILL [address] THANKS", { address: 1 }],
    ["SHELL RALEIGH N CAROLINA 27601 THANKS", "SHELL RALEIGH N CAROLINA [address] THANKS", { address: 1 }],
    ["SHELL Springfield Illinois, USA 62704 THANKS", "SHELL Springfield Illinois, USA [address] THANKS", { address: 1 }],
    ["SHELL SPRINGFIELD, US 62704 THANKS", "SHELL SPRINGFIELD, US [address] THANKS", { address: 1 }],
    ["SHELL ZIP CD 62704 THANKS", "SHELL ZIP CD [address] THANKS", { address: 1 }],
    ["[address]; SPRINGFIELD; IL; 48080 THANKS", "[address]; SPRINGFIELD; IL; [address] THANKS", { address: 1 }],
    ["DELIVERY EIRCODE D02 X285", "DELIVERY EIRCODE [address]", { address: 1 }],
    ["\u3012104-0061 Tokyo", "\u3012[address] Tokyo", { address: 1 }],
    ["SHIP TO Austin, Tex. 78701 THANK YOU", "SHIP TO Austin, Tex. [address] THANK YOU", { address: 1 }],
    ["SHIP TO Springfield, Il 62704", "SHIP TO Springfield, Il [address]", { address: 1 }],
    ["12 Oak St, Springfield, 62704 THANK YOU", "[address], Springfield, [address] THANK YOU", { address: 2 }],
    // A ZIP code before its city and state, or its state alone, when it is one of the state's; a
    // state's code that is an English word too, before one of its ZIP codes.
    ["SHELL 62704 SPRINGFIELD IL THANKS", "SHELL [address] SPRINGFIELD IL THANKS", { address: 1 }],
    ["SHELL BOSTON 02108 MA THANKS", "SHELL BOSTON [address] MA THANKS", { address: 1 }],
    ["SHELL Indianapolis In 46201 THANKS", "SHELL Indianapolis In [address] THANKS", { address: 1 }],
    ["ELECTRIC 62704 Springfield Il THANKS", "ELECTRIC [address] Springfield Il THANKS", { address: 1 }],
    // Numbered roads, and post boxes of other kinds and countries.
    ["RENT 4500 US HWY 19 N", "RENT [address]", { address: 1 }],
    ["RENT 1740 BROADWAY APT 5", "RENT [address]", { address: 1 }],
    ["PROPERTY MGMT 49159-B HARBOR PKWY", "PROPERTY MGMT [address]", { address: 1 }],
    ["SHIPPED TO: 49159 HARBOR PKWY", "SHIPPED TO: [address]", { address: 1 }],
    ["ELECTRIC 49159 HARBOR STREET WEST", "ELECTRIC [address]", { address: 1 }],
    ["RENT 12 O'Brien St THANKS", "RENT [address] THANKS", { address: 1 }],
    ["RENT 12 Côte-des-Neiges Rd", "RENT [address]", { address: 1 }],
    ["RENT 12, Oak Lane", "RENT [address]", { address: 1 }],
    ["PROPERTY TAX: 49159 N Harbor Pkwy", "PROPERTY TAX: [address]", { address: 1 }],
    // Units before the house number or after the street in any of their words, ranges, halves,
    // numbered state and interstate roads, and a slash after a word.
    ["RENT APT 4B 123 OAK ST", "RENT [address]", { address: 1 }],
    ["RENT UNIT 5, 123 OAK ST", "RENT [address]", { address: 1 }],
    ["RENT 123 OAK ST APARTMENT 4", "RENT [address]", { address: 1 }],
    ["RENT 123 OAK ST DEPT 4", "RENT [address]", { address: 1 }],
    ["RENT 123 OAK ST NO. 4", "RENT [address]", { address: 1 }],
    ["RENT 123 OAK ST REAR", "RENT [address]", { address: 1 }],
    ["RENT 1234-1236 OAK ST", "RENT [address]", { address: 1 }],
    ["RENT 123\u00bd OAK ST", "RENT [address]", { address: 1 }],
    ["RENT 123 SR 9", "RENT [address]", { address: 1 }],
    ["RENT 123 I-95", "RENT [address]", { address: 1 }],
    ["ELECTRIC/123 OAK ST", "ELECTRIC/[address]", { address: 1 }],
    ["RENT 123 E. 42ND", "RENT [address]", { address: 1 }],
    ["PARKING 86013 E 3rd Crossing Rm 12", "PARKING [address]", { address: 1 }],
    ["RENT 123 S.W. OAK RD", "RENT [address]", { address: 1 }],
    ["HOA 123 OAK ST BLDG 5 APT 2 48080", "HOA [address] [address]", { address: 2 }],
    ["ELECTRIC 123 OAK ST (48080)", "ELECTRIC [address] ([address])", { address: 2 }],
    // An account's number ends before a house number; a grid's house number, a type that leads the
    // street's name, streets of Spanish and Italian shortened words.
    ["ACCT 12345 123 OAK ST THANKS", "[account] [address] THANKS", { account: 1, address: 1 }],
    ["RENT N123W456 OAK LN", "RENT [address]", { address: 1 }],
    ["RENT 123 AVE OF THE STARS", "RENT [address]", { address: 1 }],
    ["RENT 123 CAMINO DEL MAR", "RENT [address]", { address: 1 }],
    ["ALQUILER C/ MAYOR 12", "ALQUILER [address]", { address: 1 }],
    ["AFFITTO V.LE MONZA 12", "AFFITTO [address]", { address: 1 }],
    // After an address's label, the street's words whatever they are.
    ["ELECTRIC SVC ADDR 123 OAKRIDGE SPRINGFIELD IL 62704", "ELECTRIC SVC ADDR [address] IL [address]", { address: 2 }],
    ["AMAZON SHIP TO 88 HIGHLAND", "AMAZON SHIP TO [address]", { address: 1 }],
    ["AMAZON SHIPTO 88 HIGHLAND", "AMAZON SHIPTO [address]", { address: 1 }],
    ["WATER SVC ADDR: 123 N MAIN, SPRINGFIELD 62704", "WATER SVC ADDR: [address], SPRINGFIELD [address]", { address: 2 }],
    ["CITY POWER SERVICE ADDR. 4417 WINDERMERE", "CITY POWER SERVICE ADDR. [address]", { address: 1 }],
    ["CITY POWER ADDR LINE 1 4417 WINDERMERE", "CITY POWER ADDR LINE 1 [address]", { address: 1 }],
    ["PLUMBING JOBSITE 4417 WINDERMERE", "PLUMBING JOBSITE [address]", { address: 1 }],
    ["LUZ DOMICILIO 4417 WINDERMERE", "LUZ DOMICILIO [address]", { address: 1 }],
    ["MAIL Postfach 1234 THANK YOU", "MAIL [address] THANK YOU", { address: 1 }],
    ["MAIL PMB 123", "MAIL [address]", { address: 1 }],
    // Card numbers split by spaced separators, middle dots, run on into letters or masked in the middle.
    ["PAYMENT 4111 / 1111 / 1111 / 1111 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["REFUND 4111.1111.1111.1111 1-800-FLOWERS", "REFUND [card number] 1-800-FLOWERS", { card: 1 }],
    ["PAYMENT 4111\u00b71111\u00b71111\u00b71111", "PAYMENT [card number]", { card: 1 }],
    ["PAYMENT CARD4111111111111111", "PAYMENT CARD[card number]", { card: 1 }],
    ["PAYMENT 4111 11XX XXXX 1111", "PAYMENT [card number]", { card: 1 }],
    ["PAYMENT 4111_1111_1111_1111 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["PAYMENT 4111;1111;1111;1111 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["PAYMENT 41111111 11111111 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["WIRE TO IBANDE89370400440532013000", "WIRE TO IBAN[account]", { account: 1 }],
    // A mistyped IBAN after the word IBAN and the marks, number's words or country letters after it.
    ["WIRE IBAN=GB12ABCD12345612345678 MAX", "WIRE IBAN=[account] MAX", { account: 1 }],
    ["WIRE IBAN (NL) NL12ABCD0123456789 MAX", "WIRE IBAN (NL) [account] MAX", { account: 1 }],
    ["WIRE [IBAN] GB12ABCD12345612345678 MAX", "WIRE [IBAN] [account] MAX", { account: 1 }],
    ["WIRE IBAN CODE GB12ABCD12345612345678 MAX", "WIRE IBAN CODE [account] MAX", { account: 1 }],
    ["REF S338008125455365", "REF S[number]", { account: 1 }],
    // Phones of other countries after a label, or dialled out with 00.
    ["PLUMBER TEL 0049-30-1234567", "PLUMBER TEL [phone]", { phone: 1 }],
    ["FONTANERO TEL. 612 34 56 78", "FONTANERO TEL. [phone]", { phone: 1 }],
    ["ZAHNARZT Telefon 089/1234567", "ZAHNARZT Telefon [phone]", { phone: 1 }],
    ["MBWAY 912 345 678", "MBWAY [phone]", { phone: 1 }],
    ["LOODGIETER 06-12345678", "LOODGIETER [phone]", { phone: 1 }],
    ["HANDYMAN 415/555-0134 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    ["HANDYMAN 415/555/0134 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    ["HANDYMAN 415_555_0134 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    ["HANDYMAN 415*555*0134 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    ["HANDYMAN [415] 555-0134 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    ["HANDYMAN 415-555-0134x12 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    ["HANDYMAN +33 (0)6 12 34 56 78 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    ["HANDYMAN (11) 91234-5678 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    ["HANDYMAN \uff0b44 20 7946 0958", "HANDYMAN [phone]", { phone: 1 }],
    // Accounts, cards' last digits and dates of birth after the labels of other languages.
    ["TRANSFERENCIA CONTA 123456-7", "TRANSFERENCIA [account]", { account: 1 }],
    ["TRANSFER ACCOUNT NO. 1234-5678-90 THANKS", "TRANSFER [account] THANKS", { account: 1 }],
    ["ACCT 123 2025-03-15 THANKS", "[account] 2025-03-15 THANKS", { account: 1 }],
    ["PRZELEW KONTO NR 12 3456 7890", "PRZELEW [account]", { account: 1 }],
    ["COMPRA CARTAO FINAL 4321", "COMPRA CARTAO [account]", { account: 1 }],
    ["TARGET VISA*4821", "TARGET VISA*[account]", { account: 1 }],
    ["TARGET MC/4821", "TARGET MC/[account]", { account: 1 }],
    ["TARGET CARD <4821>", "TARGET CARD [account]", { account: 1 }],
    ["TARGET CARD4821", "TARGET [account]", { account: 1 }],
    ["TARGET CARD TERMINATING 4821 OK", "TARGET CARD [account] OK", { account: 1 }],
    ["TARGET CARD (LAST 4) 4821 OK", "TARGET CARD ([account] OK", { account: 1 }],
    ["TARGET XXXX\u2013XXXX\u2013XXXX\u20134821", "TARGET XXXX-XXXX-[account]", { account: 1 }],
    ["TARGET ****.****.****.4821", "TARGET ****.****.[account]", { account: 1 }],
    ["TARGET ___4821", "TARGET [account]", { account: 1 }],
    ["TARGET \u22ef4821", "TARGET [account]", { account: 1 }],
    ["WAWA CRD LAST4=4821", "WAWA CRD [account]", { account: 1 }],
    // A card's last four before its network, after a network's product, an American Express card's
    // last five, after a tilde, before a mask, after shortened labels and other separators.
    ["TARGET 4821 VISA THANKS", "TARGET [account] VISA THANKS", { account: 1 }],
    ["TARGET VISA PLATINUM 4821 THANKS", "TARGET VISA PLATINUM [account] THANKS", { account: 1 }],
    ["TARGET 4821 (VISA) THANKS", "TARGET [account] (VISA) THANKS", { account: 1 }],
    ["TARGET MASTERCARD-DEBIT-4821 THANKS", "TARGET MASTERCARD-DEBIT-[account] THANKS", { account: 1 }],
    ["TARGET MSTRCRD 4821 THANKS", "TARGET MSTRCRD [account] THANKS", { account: 1 }],
    ["TARGET APPLE PAY 4821 THANKS", "TARGET APPLE PAY [account] THANKS", { account: 1 }],
    ["TARGET CARD SUFFIX 4821 THANKS", "TARGET [account] THANKS", { account: 1 }],
    ["TARGET AMEX -31005 THANKS", "TARGET AMEX -[account] THANKS", { account: 1 }],
    ["TARGET ~4821 THANKS", "TARGET [account] THANKS", { account: 1 }],
    ["TARGET 4821**** THANKS", "TARGET [account] THANKS", { account: 1 }],
    ["TARGET CARD ENDG 4821 THANKS", "TARGET CARD [account] THANKS", { account: 1 }],
    ["TARGET KORTNR 4821 TACK", "TARGET [account] TACK", { account: 1 }],
    ["TARGET PAN 4821 THANKS", "TARGET [account] THANKS", { account: 1 }],
    ["TARGET CARD_4821 THANKS", "TARGET [account] THANKS", { account: 1 }],
    ["TARGET CARD ENDING \u00b04821 THANKS", "TARGET CARD [account] THANKS", { account: 1 }],
    ["ACCOUNT*NUMBER 60934266 DEPOSIT", "[account] DEPOSIT", { account: 1 }],
    ["MEMBER#*19139646 SHARE TRANSFER", "[account] SHARE TRANSFER", { account: 1 }],
    ["BANK*011000138/09531488", "BANK*[routing number]/[account]", { routing: 1, account: 1 }],
    ["TARGET card \u20224821", "TARGET card [account]", { account: 1 }],
    ["TRANSFER TO SAV-4821", "TRANSFER TO SAV-[account]", { account: 1 }],
    ["FORM GEB. 12.04.1985", "FORM GEB. [number]", { account: 1 }],
    ["DATE DE NAISSANCE 12/04/1985", "DATE DE NAISSANCE [number]", { account: 1 }],
    ["INSURANCE DOB 12MAR1985 OK", "INSURANCE DOB [number] OK", { account: 1 }],
    ["INSURANCE GEB. 12. März 1985", "INSURANCE GEB. [number]", { account: 1 }],
    ["INSURANCE DOB March 12, 1985", "INSURANCE DOB [number]", { account: 1 }],
    // Card numbers split by a backslash, bars, plus signs or spaced half-width dots; one with only
    // its first four and last four shown.
    ["PAYMENT 4111\\1111\\1111\\1111 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["PAYMENT 4111|1111|1111|1111 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["PAYMENT 4111+1111+1111+1111 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["PAYMENT 4111 \uff65 1111 \uff65 1111 \uff65 1111 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["TARGET 4111-XXXX-4821 OK", "TARGET [card number] OK", { card: 1 }],
    // Letters run on after a grouped card number; full-width digits and those of other scripts.
    ["PAYMENT 4111 1111 1111 1111EXP1227", "PAYMENT [card number]EXP1227", { card: 1 }],
    ["PAYMENT \uff14\uff11\uff11\uff11 \uff11\uff11\uff11\uff11 \uff11\uff11\uff11\uff11 \uff11\uff11\uff11\uff11 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["PAYMENT \u0664\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["HANDYMAN +44 20 7946 0958 ext. 12 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    // After a phone's label and its number's word, a chat service's or a phone-paying service's name.
    ["PAYMENT MOBILE NO 8123 4567 THANKS", "PAYMENT MOBILE NO [phone] THANKS", { phone: 1 }],
    ["PAYMENT WECHAT 8123 4567 THANKS", "PAYMENT WECHAT [phone] THANKS", { phone: 1 }],
    ["PAYMENT BKASH 8123 4567 THANKS", "PAYMENT BKASH [phone] THANKS", { phone: 1 }],
    // A card's last four after a spaced dash of another kind, a wallet in brackets, a network and
    // its number's word, a star and a hyphen, and labels of other wordings and languages.
    ["TARGET card ending \u2013 4821 OK", "TARGET card [account] OK", { account: 1 }],
    ["TARGET APPLE PAY (4821) OK", "TARGET APPLE PAY [account] OK", { account: 1 }],
    ["TARGET CB N\u00b04821 OK", "TARGET CB N\u00b0[account] OK", { account: 1 }],
    ["TARGET HIPERCARD 4821 OK", "TARGET HIPERCARD [account] OK", { account: 1 }],
    ["TARGET *-4821 OK", "TARGET [account] OK", { account: 1 }],
    ["TARGET CARD ENDING WITH DIGITS 4821 OK", "TARGET CARD [account] OK", { account: 1 }],
    ["TARGET CARD LAST-4 4821 OK", "TARGET CARD [account] OK", { account: 1 }],
    ["TARGET KARTE ENDZIFFERN 4821 OK", "TARGET KARTE [account] OK", { account: 1 }],
    ["TARGET NR KARTY 4821 OK", "TARGET [account] OK", { account: 1 }],
    ["TARGET KARTA \u010d. 4821 OK", "TARGET [account] OK", { account: 1 }],
    ["TARGET \u00daLTIMOS 4 D\u00cdGITOS 4821 OK", "TARGET [account] OK", { account: 1 }],
    ["TARGET DERNIERS CHIFFRES 4821 OK", "TARGET [account] OK", { account: 1 }],
    ["TARGET LETZTE 4 ZIFFERN 4821 OK", "TARGET [account] OK", { account: 1 }],
    ["TARGET \u30ab\u30fc\u30c9\u672b\u5c3e4821 OK", "TARGET \u30ab\u30fc\u30c9[account] OK", { account: 1 }],
    ["TARGET \u5c3e\u53f74821 OK", "TARGET [account] OK", { account: 1 }],
    // Phones in other groupings: a US number in pairs or four and three, national numbers of
    // countries that dial no trunk zero.
    ["HANDYMAN 415 555 01 34 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    ["HANDYMAN 415.5550.134 THANKS", "HANDYMAN [phone] THANKS", { phone: 1 }],
    ["FONTANERO 612 345 678 GRACIAS", "FONTANERO [phone] GRACIAS", { phone: 1 }],
    ["FONTANERO 91 123 45 67 GRACIAS", "FONTANERO [phone] GRACIAS", { phone: 1 }],
    ["RECHARGE 98765 43210 THANKS", "RECHARGE [phone] THANKS", { phone: 1 }],
    // A rent's or a delivery's words in other languages before an address or a postcode and its
    // city; a home's number with no street; a premise's label.
    ["LIEFERUNG 10115 Berlin", "LIEFERUNG [address]", { address: 1 }],
    ["MIETE 80331 M\u00fcnchen", "MIETE [address]", { address: 1 }],
    ["DOSTAWA 00-950 Warszawa", "DOSTAWA [address] Warszawa", { address: 1 }],
    ["RENT 42 MAPLE", "RENT [address]", { address: 1 }],
    ["RENT FOR 1234 ELM SPRINGFIELD IL", "RENT FOR [address] IL", { address: 1 }],
    ["RENT APT 4B", "RENT [address]", { address: 1 }],
    ["Transfer for Flat 2", "Transfer for [address]", { address: 1 }],
    ["ELECTRIC PREMISE 123 OAKMONT", "ELECTRIC PREMISE [address]", { address: 1 }],
    ["ELECTRIC BILL FOR 123 MAIN", "ELECTRIC BILL FOR [address]", { address: 1 }],
    ["HOA 12 ROSE", "HOA [address]", { address: 1 }],
    ["PROPERTY TAX 123 OAK", "PROPERTY TAX [address]", { address: 1 }],
    ["SECURITY DEPOSIT 123 OAK", "SECURITY DEPOSIT [address]", { address: 1 }],
    // A floor by its ordinal, the rest of the postal units, three units after a street.
    ["RENT 123 OAK ST 2ND FLOOR THANKS", "RENT [address] THANKS", { address: 1 }],
    ["RENT 123 OAK ST SLIP 4 THANKS", "RENT [address] THANKS", { address: 1 }],
    ["RENT 123 OAK ST APT 4 BLDG 2 FL 3 THANKS", "RENT [address] THANKS", { address: 1 }],
    // ZIP codes joined to their city and state by hyphens or slashes, before the country's name,
    // after a title-case state with its dot; postcodes run on into their label or hyphenated.
    ["SHELL 62704-SPRINGFIELD-IL THANKS", "SHELL [address]-SPRINGFIELD-IL THANKS", { address: 1 }],
    ["SHELL 62704/SPRINGFIELD/IL THANKS", "SHELL [address]/SPRINGFIELD/IL THANKS", { address: 1 }],
    ["SHELL SPRINGFIELD 62704 USA THANKS", "SHELL SPRINGFIELD [address] USA THANKS", { address: 1 }],
    ["SHELL Springfield Il. 62704 THANKS", "SHELL Springfield Il. [address] THANKS", { address: 1 }],
    ["OXXO CP06600 CDMX", "OXXO CP[address] CDMX", { address: 1 }],
    ["TIM HORTONS TORONTO ON M5V-3L9", "TIM HORTONS TORONTO ON [address]", { address: 1 }],
    // A postcode of its country's form beside the country's name, in English or the country's
    // own language, a city between or none.
    ["SHELL PARIS 75001 FRANCE THANKS", "SHELL PARIS [address] FRANCE THANKS", { address: 1 }],
    ["SHELL 200-0001 YOKOHAMA JAPAN", "SHELL [address] YOKOHAMA JAPAN", { address: 1 }],
    ["SHELL 10115 BERLIN DEUTSCHLAND", "SHELL [address] BERLIN DEUTSCHLAND", { address: 1 }],
    ["SHELL SINGAPORE 018956 THANKS", "SHELL SINGAPORE [address] THANKS", { address: 1 }],
    ["SHELL 01310-100 SAO PAULO SP", "SHELL [address] SAO PAULO SP", { address: 1 }],
    ["SHELL DUBLIN D02 X285 THANKS", "SHELL DUBLIN [address] THANKS", { address: 1 }],
    // A postcode of its country's form before the country's code of two capitals, a city between or none.
    ["SHELL 75008 PARIS FR THANKS", "SHELL [address] PARIS FR THANKS", { address: 1 }],
    ["SHELL SEOUL 06236 KR THANKS", "SHELL SEOUL [address] KR THANKS", { address: 1 }],
    ["SHELL FR-75008 PARIS", "SHELL [address] PARIS", { address: 1 }],
    // Street words of Catalan and Portuguese before the name, a Russian one after it.
    ["RENT Avinguda Diagonal 12", "RENT [address]", { address: 1 }],
    ["RENT Praça da Sé 12", "RENT [address]", { address: 1 }],
    ["RENT Nevsky prospekt 28", "RENT [address]", { address: 1 }],
    // A street with no street word after a rent's word, its name no word of the statement's own.
    ["HUUR Meir 12", "HUUR [address]", { address: 1 }],
    ["MIETE Jungfernstieg 12a, 20354 Hamburg", "MIETE [address], [address] Hamburg", { address: 2 }],
    // A rent's word of central and eastern Europe, a street word of Romania, post boxes unaccented
    // or in other languages.
    ["NÁJEM Vinohradská 12", "NÁJEM [address]", { address: 1 }],
    // After a label that names an address outright, a street with no street word.
    ["ELECTRICITE ADRESSE Mouffetard 12 PARIS", "ELECTRICITE ADRESSE [address] PARIS", { address: 1 }],
    ["STROM ANSCHRIFT Lindenhof 7 KOELN", "STROM ANSCHRIFT [address] KOELN", { address: 1 }],
    ["ELEC SERVICE ADDRESS Mayfair 12 LONDON", "ELEC SERVICE ADDRESS [address] LONDON", { address: 1 }],
    ["CHIRIE Str. Lipscani 12 București", "CHIRIE [address] București", { address: 1 }],
    ["MAIL CASELLA POSTALE 1234 ROMA", "MAIL [address] ROMA", { address: 1 }],
    ["MAIL BOITE POSTALE 1234 PARIS", "MAIL [address] PARIS", { address: 1 }],
    // A post box written otherwise, in other scripts, with a number's word or a hyphen before its number.
    ["MAIL P.O.B. 1234 ONLINE", "MAIL [address] ONLINE", { address: 1 }],
    ["MAIL PO BOX NO 1234 ONLINE", "MAIL [address] ONLINE", { address: 1 }],
    ["MAIL PO BOX-1234 ONLINE", "MAIL [address] ONLINE", { address: 1 }],
    ["MAIL BOX NO. 1234 ONLINE", "MAIL [address] ONLINE", { address: 1 }],
    ["MAIL PMB-1234 ONLINE", "MAIL [address] ONLINE", { address: 1 }],
    ["MAIL CASE POSTALE 1234 GENEVE", "MAIL [address] GENEVE", { address: 1 }],
    ["MAIL \u0430/\u044f 1234 MOSCOW", "MAIL [address] MOSCOW", { address: 1 }],
    ["MAIL \u79c1\u66f8\u7bb1 1234 TOKYO", "MAIL [address] TOKYO", { address: 1 }],
    // An IBAN's groups split by underscores or bars.
    ["TRANSFERENCIA ES91_2100_0418_4502_0005_1332", "TRANSFERENCIA [account]", { account: 1 }],
    ["WIRE DE89|3704|0044|0532|0130|00 OK", "WIRE [account] OK", { account: 1 }],
    ["WIRE DE89;3704;0044;0532;0130;00 OK", "WIRE [account] OK", { account: 1 }],
    // An IBAN with its check mistyped and no label: its country's form tells it.
    ["WIRE DE89 3704 0044 0532 0130 01 OK", "WIRE [account] OK", { account: 1 }],
    ["WIRE GB29NWBK60161331926818 OK", "WIRE [account] OK", { account: 1 }],
    // A Polish account number with no country letters, an account's label in German shortened.
    ["PRZELEW 61 1090 1014 0000 0712 1981 2874 OK", "PRZELEW [account] OK", { account: 1 }],
    ["UEBERWEISUNG KTO.-NR. 0532013 OK", "UEBERWEISUNG [account] OK", { account: 1 }],
    // A card number's groups split by tildes, equals signs or apostrophes.
    ["PAYMENT 4111~1111~1111~1111 OK", "PAYMENT [card number] OK", { card: 1 }],
    ["PAYMENT 4111'1111'1111'1111 OK", "PAYMENT [card number] OK", { card: 1 }],
    // A street's ending shortened with no dot.
    ["MIETE Lindenstr 5", "MIETE [address]", { address: 1 }],
    // A card's last four in quotes beside its network or card's word, after a wallet's device,
    // after a payment by card in other languages, after a middle dot; an American Express card's
    // last five after a bullet.
    ["TARGET \"4821\" VISA THANKS", "TARGET \"[account]\" VISA THANKS", { account: 1 }],
    ["TARGET VISA \u201c4821\u201d THANKS", "TARGET VISA [account] THANKS", { account: 1 }],
    ["TARGET IPHONE-4821 THANKS", "TARGET IPHONE-[account] THANKS", { account: 1 }],
    ["TARGET (APPLE WATCH 4821) THANKS", "TARGET (APPLE WATCH [account]) THANKS", { account: 1 }],
    ["KORTKÖP 4821 ICA MAXI", "[account] ICA MAXI", { account: 1 }],
    ["PLATBA KARTOU 4821 ALBERT", "[account] ALBERT", { account: 1 }],
    // A block address as Japan prints it; a US phone's groups split by colons or bars.
    ["YACHIN 3-14-15 KITA-AOYAMA", "YACHIN [address] KITA-AOYAMA", { address: 1 }],
    ["TOKYO GAS GINZA 5-3-1", "TOKYO GAS GINZA [address]", { address: 1 }],
    ["CALL 415:555:0134 THANKS", "CALL [phone] THANKS", { phone: 1 }],
    ["CALL 415|555|0134 THANKS", "CALL [phone] THANKS", { phone: 1 }],
    // A card's last four alone in brackets or quotes.
    ["CHIPOTLE AUSTIN TX (4821)", "CHIPOTLE AUSTIN TX [account]", { account: 1 }],
    ["TOAST [4821] 03/14", "TOAST [account] 03/14", { account: 1 }],
    ["CAFE NERO “4821” LONDON", "CAFE NERO [account] LONDON", { account: 1 }],
    ["CAFE NERO VISA (2024) LONDON", "CAFE NERO VISA [account] LONDON", { account: 1 }],
    ["CAFE NERO VISA(4821) LONDON", "CAFE NERO VISA[account] LONDON", { account: 1 }],
    ["TARGET BETAALKAART 4821 AMSTERDAM", "TARGET [account] AMSTERDAM", { account: 1 }],
    // The last four standing alone before the day's date.
    ["AMAZON MKTPL 4821 03/14 SEATTLE WA", "AMAZON MKTPL [account] 03/14 SEATTLE WA", { account: 1 }],
    ["TARGET Visa Debit \u00b74821 THANKS", "TARGET Visa Debit [account] THANKS", { account: 1 }],
    ["TARGET AMEX \u202231005 THANKS", "TARGET AMEX [account] THANKS", { account: 1 }],
    // A label's words joined by hyphens, a card's holder, a debit card in Portuguese, a card in
    // other scripts, a trade mark after a network, two marks before the last four, Discover's own card.
    ["TARGET ACCT-END-4821 DALLAS TX", "TARGET [account] DALLAS TX", { account: 1 }],
    ["TARGET CARDHOLDER 4821 DALLAS TX", "TARGET [account] DALLAS TX", { account: 1 }],
    ["TARGET CARTAO DE DEBITO 4821 DALLAS TX", "TARGET [account] DALLAS TX", { account: 1 }],
    ["TARGET \u30ab\u30fc\u30c9 4821 TOKYO", "TARGET [account] TOKYO", { account: 1 }],
    ["TARGET \u041a\u0410\u0420\u0422\u0410 4821 MOSCOW", "TARGET [account] MOSCOW", { account: 1 }],
    ["TARGET MASTERCARD\u00ae 4821 ONLINE", "TARGET MASTERCARD\u00ae [account] ONLINE", { account: 1 }],
    ["TARGET VISA #: 4821 ONLINE", "TARGET VISA #: [account] ONLINE", { account: 1 }],
    ["TARGET DISCOVER IT 4821 ONLINE", "TARGET DISCOVER IT [account] ONLINE", { account: 1 }],
    // National numbers with no trunk zero of an area code of two digits: Mexico's and Brazil's.
    ["FONTANERO 55 1234 5678 GRACIAS", "FONTANERO [phone] GRACIAS", { phone: 1 }],
    ["PIX 11 91234 5678 OBRIGADO", "PIX [phone] OBRIGADO", { phone: 1 }],
    // A national number's trunk group and the rest split by a spaced slash.
    ["HANDWERKER 0151 / 2345 6789 DANKE", "HANDWERKER [phone] DANKE", { phone: 1 }],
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
    "Total...12.50",
    "Renewal...2025-03-15",
    "Lumber 2x4 x12",
    "Store 0482 (12345)",
    // Shops' names and numbers that read like an address or a phone number.
    "COSTCO WHSE 0482 00012345",
    "0412 OLIVE GARDEN ORLANDO FL",
    // A device's or a card's word before a shop's words, a store's number after a shop's name in quotes.
    "FIRST WATCH 0456 TAMPA FL",
    "JACK IN THE BOX NO 4512",
    "ORDER 05 / 03 / 2025 1234",
    "ORDER 12345 IS READY",
    "STORE 4821 03/14 DALLAS",
    "WALGREENS #4821 03/14 DALLAS",
    "PROPERTY TAX 2024 03/14 DALLAS",
    "SHELL 12345 NO",
    "PIXEL STUDIO 1234",
    "KARTENZAHLUNG 2024-03-14 EDEKA",
    "SHAKE SHACK 'NYC' 1234",
    "SUMMER FESTIVAL (2025)",
    "ORDER 3-14-2025 SHIPPED",
    "TIME 12:30:45",
    "1234 PARK PLACE DENTAL",
    "1000 OAKS PLAZA PHARMACY",
    "HUDSON NEWS GATE 12",
    "PURCHASE 7/22 SONIC DRIVE-IN",
    "TARGET T-1234 MAIN",
    "STORE: 1234 MAIN ST",
    "1234 ROUTE 66 DINER",
    "1234 BROADWAY PIZZA",
    "Walked in 12345 steps",
    "Paid In 12345 THANKS",
    "STORE 62704 SPRINGFIELD IL",
    "TJ MAXX 95482 Nashville Tn THANKS",
    "MC DONALDS 4821 MC",
    "VICTORIA 1234 THANKS",
    // A home's word with no number right after it, amounts grouped in thousands, a reference
    // after a year, a rent in a shop's name, a delivery's number before a kind of shop, a bill's term.
    "FLAT WHITE CAFE 4 SYDNEY",
    "MIGROS 1 234 567 ZURICH",
    "ENDESA FACTURA 2025 123 456",
    "RENT-A-CENTER 1234 DALLAS TX",
    "ENTREGA 12 FARMACIA",
    "BILL FOR 12 MONTHS",
    "RENT LATE FEE 25",
    "RENT JUNE 2025",
    "HYRA MARS 2025",
    "MIETE MAERZ 2025",
    // A store's number beside a country whose postcodes take another form.
    "AIRBNB 1234 FRANCE",
    "IKEA 1234 SWEDEN",
    // A shop's name that opens with digits after a run of groups: they are no card number's.
    "ORDER 4821 0315 1934 24HOUR FITNESS",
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
    ["AMAZON MKTPLACE #-1234 SEATTLE", "Shopping", "AMAZON MKTPLACE SEATTLE", {}],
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

  // Store and terminal numbers are cut only after the privacy patterns saw the whole text,
  // so no part of a personal number is left behind, uncounted.
  it.each([
    ["AUTOPAY 4111 1111 1111 1111", "AUTOPAY [card number]", { card: 1 }],
    ["REFUND CARD 4111 1111 1111 1111", "REFUND CARD [card number]", { card: 1 }],
    ["PAYMENT CARD 5500-0000-0000-0004 THANK YOU", "PAYMENT CARD [card number] THANK YOU", { card: 1 }],
    ["IRS TREAS SSN 123 45 6789", "IRS TREAS [SSN]", { ssn: 1 }],
    ["CUSTOMER SVC 800 555 0134", "CUSTOMER SVC [phone]", { phone: 1 }],
    ["PLUMBER (415)555-0134", "PLUMBER [phone]", { phone: 1 }],
    ["ONLINE TRANSFER FROM CHK ...4432", "ONLINE TRANSFER FROM CHK [account]", { account: 1 }],
    ["Transfer to Savings x4432", "Transfer to Savings [account]", { account: 1 }],
    ["MOBILE DEPOSIT SAV \u20264432 #12", "MOBILE DEPOSIT SAV [account]", { account: 1 }],
    ["DEBIT CARD 4432 COFFEE", "DEBIT [account] COFFEE", { account: 1 }],
  ])("keeps a personal number whole: %j -> %j", (name, cleaned, removed) => {
    const scrubber = createScrubber();
    expect(scrubber.merchant(name, "Shopping")).toBe(cleaned);
    expect(scrubber.counts()).toEqual(removed);
  });

  it.each([
    ["WALGREENS #1234 12/03 $12.50", "WALGREENS 12/03 $12.50"],
    ["POS 4821 SHELL OIL 03/15", "POS SHELL OIL 03/15"],
    ["PURCHASE 0315 TARGET T-1234 2025-03-15", "PURCHASE TARGET T-1234 2025-03-15"],
    ["COSTCO WHSE 0482   00012345", "COSTCO WHSE 0482"],
    ["RECURRING 20250301 GYM 19.99", "RECURRING GYM 19.99"],
    ["HOME DEPOT 2X4 STUDS x12 Total...45.10", "HOME DEPOT 2X4 STUDS x12 Total...45.10"],
  ])("cleans store numbers, dates and amounts as before: %j -> %j", (name, cleaned) => {
    const scrubber = createScrubber();
    expect(scrubber.merchant(name, "Shopping")).toBe(cleaned);
    expect(scrubber.counts()).toEqual({});
  });

  it("counts a number kept whole in a merchant as the same find as in a text", () => {
    const scrubber = createScrubber();
    scrubber.merchant("AUTOPAY 4111 1111 1111 1111");
    scrubber.merchant("REFUND CARD 4111 1111 1111 1111");
    scrubber.text("Paid with 4111 1111 1111 1111");
    scrubber.merchant("IRS TREAS SSN 123 45 6789");
    scrubber.merchant("STATE TAX SSN 123 45 6789");
    expect(scrubber.counts()).toEqual({ card: 1, ssn: 1 });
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

// Statement texts in the shapes US banks print, each with what must be left of it.
describe("scrubber merchant on statement shapes", () => {
  it.each([
    // Store numbers are cut, never read as a house number; a terminal date is no house number.
    ["WAL-MART #5736 HARTFORD CT", "Shopping", "WAL-MART HARTFORD CT", {}],
    ["PURCHASE 0412 DR MARTENS", "Shopping", "PURCHASE DR MARTENS", {}],
    ["TJ MAXX 95482 NASHVILLE TN", "Shopping", "TJ MAXX 95482 NASHVILLE TN", {}],
    ["PURCHASE AUTHORIZED ON 07/22 SONIC DRIVE-IN BOISE ID", "Dining & coffee", "PURCHASE AUTHORIZED ON 07/22 SONIC DRIVE-IN BOISE ID", {}],
    ["PURCHASE AUTHORIZED ON 07/22 WINCO FOODS #48827 LEXINGTON KY", "Groceries", "PURCHASE AUTHORIZED ON 07/22 WINCO FOODS LEXINGTON KY", {}],
    // A debit-card purchase is no cheque, and a payment to a business keeps the business.
    ["CHECK CRD PURCHASE 0412 STARBUCKS", "Dining & coffee", "CHECK CRD PURCHASE STARBUCKS", {}],
    ["CHECKCARD 0412 STARBUCKS", "Dining & coffee", "CHECKCARD STARBUCKS", {}],
    ["PAYMENT TO NETFLIX.COM", "Streaming & media", "PAYMENT TO NETFLIX.COM", {}],
    ["ONLINE PAYMENT TO COMCAST", "Phone & internet", "ONLINE PAYMENT TO COMCAST", {}],
    // Businesses whose names read like people's.
    ["OLIVE GARDEN", "Dining & coffee", "OLIVE GARDEN", {}],
    ["TACO BELL NASHVILLE TN", "Dining & coffee", "TACO BELL NASHVILLE TN", {}],
    ["REFUND RALPH LAUREN", "Refunds", "REFUND RALPH LAUREN", {}],
    // People: after a lead word with more behind, "SURNAME, FIRST", cheques, field labels,
    // payees in any category and sole traders.
    ["WIRE TRANSFER TO JOSE N FITZGERALD REF 120243", "Transfers", "WIRE TRANSFER REF", { person: 1 }],
    ["DEPOSIT FROM LI, OLGA", "Transfers", "DEPOSIT", { person: 1 }],
    ["MOBILE DEPOSIT CHECK 3437 AHMED MOREAU", "Transfers", "MOBILE DEPOSIT CHECK", { person: 1 }],
    ["INTL WIRE BNF:MARIA GARCIA IBAN DE89370400440532013000", "Transfers", "INTL WIRE IBAN [account]", { account: 1, person: 1 }],
    ["FEDWIRE CREDIT B/O: JOHN SMITH NY 10001", "Transfers", "FEDWIRE CREDIT NY [address]", { address: 1, person: 1 }],
    ["FEDWIRE CREDIT B/O: JOHN SMITH DENVER CO 80202", "Transfers", "FEDWIRE CREDIT CO [address]", { address: 1, person: 1 }],
    ["WT FED CREDIT SENDER: LORENZO IBARRA MOBILE AL 36602", "Transfers", "WT FED CREDIT MOBILE AL [address]", { address: 1, person: 1 }],
    ["DOMESTIC WIRE OUT XAVIER R DE LA CRUZ REF 776869", "Transfers", "DOMESTIC WIRE OUT REF", { person: 1 }],
    ["WIRE SIOBHAN DE LA CRUZ REF 500250", "Transfers", "WIRE REF", { person: 1 }],
    ["WIRE TRANSFER FEE", "Fees & interest", "WIRE TRANSFER FEE", {}],
    ["GEICO PAYMENT INDN:ANN LEE CO ID:1234567890 PPD", "Insurance", "GEICO PAYMENT CO ID:[number] PPD", { account: 1, person: 1 }],
    ["ADP PAYROLL IND NAME:ANN LEE", "Shopping", "ADP PAYROLL", { person: 1 }],
    ["Beneficiary: Ahmed Moreau", "Transfers", "Unknown merchant", { person: 1 }],
    ["ORIG NAME:OLGA LI", "Transfers", "Unknown merchant", { person: 1 }],
    ["REIMBURSE TO ANN LEE", "Miscellaneous", "REIMBURSE TO", { person: 1 }],
    ["Babysitting Rahul Castillo", "Childcare & education", "Babysitting", { person: 1 }],
    // Numbers.
    ["SOC SEC 383 01 7353", "Taxes", "[SSN]", { ssn: 1 }],
    ["IRS 383 01 7353", "Taxes", "IRS [SSN]", { ssn: 1 }],
    ["CARD 3783 366155 44642", "Credit card payments", "CARD [card number]", { card: 1 }],
    ["AMEX 3782-822463-10005", "Shopping", "AMEX [card number]", { card: 1 }],
    ["TRANSFER TO SAV last four 1234", "Shopping", "TRANSFER TO SAV [account]", { account: 1 }],
    ["TRANSFER FROM DDA 12345678", "Shopping", "TRANSFER FROM [account]", { account: 1 }],
    ["CITY UTIL ACCOUNT NUMBER 12345678", "Utilities", "CITY UTIL [account]", { account: 1 }],
    ["PGE ACCT NO 1234567890", "Utilities", "PGE [account]", { account: 1 }],
    ["CALL 415-5550134", "Shopping", "CALL [phone]", { phone: 1 }],
    ["CALL (415) 5550134", "Shopping", "CALL [phone]", { phone: 1 }],
    // IBANs by their check, or after the word IBAN.
    ["IBAN DE89 3704 0044 0532 0130 00", "Transfers", "IBAN [account]", { account: 1 }],
    ["WIRE GB82WEST12345698765432", "Transfers", "WIRE [account]", { account: 1 }],
    ["IBAN DE42 1234 5678 9012 3456 78", "Transfers", "IBAN [account]", { account: 1 }],
    // ZIP codes, post boxes, the USPS street types and unit numbers.
    ["UBER EATS 95371-8538", "Dining & coffee", "UBER EATS [address]", { address: 1 }],
    ["BROOKLYN NY 11201 US", "Shopping", "BROOKLYN NY [address] US", { address: 1 }],
    ["USPS PO BOX 1234", "Shopping", "USPS [address]", { address: 1 }],
    ["RENT 742 EVERGREEN TERRACE", "Housing", "RENT [address]", { address: 1 }],
    ["RENT 55 MAPLE LOOP UNIT 4B", "Housing", "RENT [address]", { address: 1 }],
    ["RENT 12 OAK TRAIL", "Housing", "RENT [address]", { address: 1 }],
    ["RENT 9 PINE PLAZA", "Housing", "RENT [address]", { address: 1 }],
    ["RENT 300 LAKE PARKWAY", "Housing", "RENT [address]", { address: 1 }],
    ["RENT 18 ELM CIRCLE", "Housing", "RENT [address]", { address: 1 }],
  ])("%j (%s) -> %j", (name, category, cleaned, removed) => {
    const scrubber = createScrubber({ names: ["Megan Walsh"] });
    expect(scrubber.merchant(name, category)).toBe(cleaned);
    expect(scrubber.counts()).toEqual(removed);
  });

  it("counts the user's own name in a labelled field as the name, not as a person paid", () => {
    const scrubber = createScrubber({ names: ["Megan Walsh"] });
    expect(scrubber.merchant("ACME PAYROLL IND NAME:MEGAN WALSH", "Income")).toBe("ACME PAYROLL");
    expect(scrubber.counts()).toEqual({ name: 1 });
  });

  it.each([
    ["a reference number of card length that fails the Luhn check", "TRN 1234 5678 90 1234", "TRN 1234 5678 90 1234"],
    ["a number in a spaced SSN shape the administration never issues", "ORDER 900 12 3456", "ORDER 900 12 3456"],
    ["an IBAN-shaped reference whose check fails", "REF DE00123456789012345678", "REF DE[number]"],
    ["a nine-digit number after a slash that is no routing number", "ORDER/123456789", "ORDER/[number]"],
  ])("tells %s from a personal one", (_what, name, cleaned) => {
    const scrubber = createScrubber();
    expect(scrubber.text(name)).toBe(cleaned);
    expect(Object.keys(scrubber.counts())).not.toContain("card");
  });
});

describe("scrubbers one after another", () => {
  // Merchants and texts in an order that finds the kinds as person, phone, name.
  const calls: Array<["merchant" | "text", string, string?]> = [
    ["merchant", "ZELLE PAYMENT TO ADEBAYO OKAFOR", "Transfers"],
    ["text", "Call 415-555-0134 or Jane"],
    ["merchant", "VENMO *JANE DOE", "Transfers"],
    ["merchant", "Trader Joe's #552"],
    ["merchant", "ZELLE PAYMENT TO ADEBAYO OKAFOR", "Transfers"],
  ];
  const run = (names: string[], order = calls) => {
    const scrubber = createScrubber({ names });
    const results = order.map(([kind, value, category]) => (kind === "merchant" ? scrubber.merchant(value, category) : scrubber.text(value)));
    return { results, counts: scrubber.counts(), order: Object.keys(scrubber.counts()) };
  };

  it("give what a first one gives, counts and their order included, for texts cleaned before", () => {
    // A scrubber for other names first: nothing is kept for these.
    run(["Someone Else"]);
    const first = run(["Jane Doe"]);
    expect(first.order).toEqual(["person", "phone", "name"]);
    expect(run(["Jane Doe"])).toEqual(first);
    // Met in another order, the kinds are counted in the order this scrubber meets them.
    expect(run(["Jane Doe"], [calls[1]!, calls[0]!]).order).toEqual(["phone", "name", "person"]);
  });

  it("do not take what was found for other names", () => {
    run(["Jane Doe"]);
    const stranger = run([]);
    expect(stranger.counts.name).toBeUndefined();
    expect(stranger.results[1]).toBe("Call [phone] or Jane");
    expect(run(["Jane Doe"]).results[1]).toBe("Call [phone] or [name]");
  });
});

describe("findPrivacyKinds", () => {
  it("names each kind once, in pattern order", () => {
    expect(findPrivacyKinds("a@b.io 415-555-0134 a@c.io 123456789")).toEqual(["email", "phone", "account"]);
    expect(findPrivacyKinds('{"month":"2025-03","total":1234}')).toEqual([]);
  });
});
