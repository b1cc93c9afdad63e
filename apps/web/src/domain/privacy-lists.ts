// The word tables of the privacy rules, each one idea stated once in a data file of its own
// (a word or phrase a line; "#" starts a comment line). Adding a cue or a brand is adding a line.
import accountLabelsData from "./privacy-data/account-labels.txt?raw";
import addressLabelsData from "./privacy-data/address-labels.txt?raw";
import auStateNamesData from "./privacy-data/au-state-names.txt?raw";
import auStatesData from "./privacy-data/au-states.txt?raw";
import bankWordsData from "./privacy-data/bank-words.txt?raw";
import billWordsData from "./privacy-data/bill-words.txt?raw";
import birthLabelsData from "./privacy-data/birth-labels.txt?raw";
import brandsData from "./privacy-data/brands.txt?raw";
import businessPhrasesData from "./privacy-data/business-phrases.txt?raw";
import businessWordsData from "./privacy-data/business-words.txt?raw";
import calendarData from "./privacy-data/calendar-words.txt?raw";
import cardNetworksData from "./privacy-data/card-networks.txt?raw";
import cardProductsData from "./privacy-data/card-products.txt?raw";
import cardReadersData from "./privacy-data/card-readers.txt?raw";
import commonWordsData from "./privacy-data/common-words.txt?raw";
import companyFormsData from "./privacy-data/company-forms.txt?raw";
import countryNameLanguagesData from "./privacy-data/country-name-languages.txt?raw";
import homeUnitWordsData from "./privacy-data/home-unit-words.txt?raw";
import knownWordsData from "./privacy-data/known-words.txt?raw";
import linkingWordsData from "./privacy-data/linking-words.txt?raw";
import merchantLeadsData from "./privacy-data/merchant-leads.txt?raw";
import monthNamesData from "./privacy-data/month-names.txt?raw";
import nameParticlesData from "./privacy-data/name-particles.txt?raw";
import nameStopWordsData from "./privacy-data/name-stop-words.txt?raw";
import nameWordsData from "./privacy-data/name-words.txt?raw";
import organisationWordsData from "./privacy-data/organisation-words.txt?raw";
import ownAccountData from "./privacy-data/own-account-words.txt?raw";
import partyLeadsData from "./privacy-data/party-leads.txt?raw";
import paymentContextData from "./privacy-data/payment-context-words.txt?raw";
import payingWordsData from "./privacy-data/payment-words.txt?raw";
import paymentWordsData from "./privacy-data/people-payment-words.txt?raw";
import personFieldLabelsData from "./privacy-data/person-field-labels.txt?raw";
import personLabelsData from "./privacy-data/person-labels.txt?raw";
import personalCategoriesData from "./privacy-data/personal-categories.txt?raw";
import personalServicesData from "./privacy-data/personal-services.txt?raw";
import phoneLabelsData from "./privacy-data/phone-labels.txt?raw";
import placeLeadsData from "./privacy-data/place-leads.txt?raw";
import postBoxWordsData from "./privacy-data/post-box-words.txt?raw";
import postNominalsData from "./privacy-data/post-nominals.txt?raw";
import postcodePrefixesData from "./privacy-data/postcode-country-prefixes.txt?raw";
import postcodeLabelsData from "./privacy-data/postcode-labels.txt?raw";
import purchaseCategoriesData from "./privacy-data/purchase-categories.txt?raw";
import purchaseWordsData from "./privacy-data/purchase-words.txt?raw";
import rentWordsData from "./privacy-data/rent-words.txt?raw";
import remittanceData from "./privacy-data/remittance-services.txt?raw";
import sendServicesData from "./privacy-data/send-services.txt?raw";
import shopKindsData from "./privacy-data/shop-kinds.txt?raw";
import streetNameLabelsData from "./privacy-data/street-name-labels.txt?raw";
import streetEndingsData from "./privacy-data/street-endings.txt?raw";
import streetWordsAfterData from "./privacy-data/street-words-after.txt?raw";
import streetWordsBeforeData from "./privacy-data/street-words-before.txt?raw";
import streetsWithoutTypeData from "./privacy-data/streets-without-type.txt?raw";
import titlesData from "./privacy-data/titles.txt?raw";
import transferWordsData from "./privacy-data/transfer-words.txt?raw";
import stateAbbreviationsData from "./privacy-data/us-state-abbreviations.txt?raw";
import stateNamesData from "./privacy-data/us-state-names.txt?raw";
import statesData from "./privacy-data/us-states.txt?raw";
import unitWordsData from "./privacy-data/unit-words.txt?raw";
import wageWordsData from "./privacy-data/wage-words.txt?raw";
import walletDevicesData from "./privacy-data/wallet-devices.txt?raw";
import walletsData from "./privacy-data/wallet-services.txt?raw";
import zipPrefixesData from "./privacy-data/zip-prefixes.txt?raw";

/** The lines of a data file: trimmed, without blank and comment lines. */
export function dataLines(data: string): string[] {
  const lines: string[] = [];
  for (const line of data.split("\n")) {
    const trimmed = line.trim();
    if (trimmed !== "" && !trimmed.startsWith("#")) lines.push(trimmed);
  }
  return lines;
}

const lowerSet = (data: string) => new Set(dataLines(data).map((line) => line.toLowerCase()));

/** The words of a rent paid, lower case: the home's address follows them. */
export const rentWords: readonly string[] = dataLines(rentWordsData).map((line) => line.toLowerCase());
/** Words of money passing between people, a rent's among them. */
export const peoplePaymentWords: ReadonlySet<string> = new Set([...lowerSet(paymentWordsData), ...rentWords]);
/** Words of paying, which billers and shops print too. */
export const payingWords: ReadonlySet<string> = lowerSet(payingWordsData);
/** The words and field labels banks print around a transfer. */
export const bankWords: ReadonlySet<string> = lowerSet(bankWordsData);
/** Words of wages paid to a person. */
export const wageWords: ReadonlySet<string> = lowerSet(wageWordsData);
/** Words that link a payment's words to its party or reason, and references: no business. */
export const linkingWords: ReadonlySet<string> = lowerSet(linkingWordsData);
/** Words of a card purchase. */
export const purchaseWords: ReadonlySet<string> = lowerSet(purchaseWordsData);
/** Words of a bill or a card purchase. */
export const billWords: ReadonlySet<string> = new Set([...lowerSet(billWordsData), ...purchaseWords]);
/** Remittance services, lower case, one phrase each: what follows them is the person paid. */
export const remittanceServices: readonly string[] = dataLines(remittanceData).map((line) => line.toLowerCase());
/** Send-money and remittance services, lower case, one phrase each. */
export const sendServices: readonly string[] = [...remittanceServices, ...dataLines(sendServicesData).map((line) => line.toLowerCase())];
/** The prefixes of card readers that print their seller after a "*", lower case. */
export const cardReaders: readonly string[] = dataLines(cardReadersData).map((line) => line.toLowerCase());
/** Phrases of a business's trade that hold a word of paying people, lower case. */
export const businessPhrases: readonly string[] = dataLines(businessPhrasesData).map((line) => line.toLowerCase());
/** Wallets paid with at a till or a web shop, lower case. */
export const walletServices: readonly string[] = dataLines(walletsData).map((line) => line.toLowerCase());
/** Categories of payments to people, as stored. */
export const personalCategories: ReadonlySet<string> = new Set(dataLines(personalCategoriesData));
/** Categories of shops and bills, as stored, where a person is seldom the one paid. */
export const purchaseCategories: ReadonlySet<string> = new Set(dataLines(purchaseCategoriesData));
/** Words that make a phrase a business's, or that never stand for a surname. */
export const businessWordList: ReadonlySet<string> = lowerSet(businessWordsData);
/** Words common in the names of shops and brands but seldom a person's name. */
export const commonWordList: ReadonlySet<string> = lowerSet(commonWordsData);
/** Field labels that name a person, lower case. */
export const personLabels: readonly string[] = dataLines(personLabelsData).map((line) => line.toLowerCase());
/** Field labels that name a person only before a colon, an equals sign or a slash. */
export const personFieldLabels: readonly string[] = dataLines(personFieldLabelsData).map((line) => line.toLowerCase());
/** Words of a transfer, after which "TO" or "FROM" names a person. */
export const transferWords: readonly string[] = dataLines(transferWordsData).map((line) => line.toLowerCase());
/** A payment's words, after which "TO" names a biller more often than a person. */
export const paymentContextWords: readonly string[] = dataLines(paymentContextData).map((line) => line.toLowerCase());
/** Personal services, lower case. */
export const personalServices: readonly string[] = dataLines(personalServicesData).map((line) => line.toLowerCase());
/** What a bank prints before a merchant's name. */
export const merchantLeads: ReadonlySet<string> = lowerSet(merchantLeadsData);
/** Company forms: INC, LLC, CO, … */
export const companyForms: ReadonlySet<string> = lowerSet(companyFormsData);
/** Words that end the name of a church, a charity, a museum or a college. */
export const organisationWords: ReadonlySet<string> = lowerSet(organisationWordsData);
/** Months, days and units. */
export const calendarWords: ReadonlySet<string> = lowerSet(calendarData);
/** The months' names and abbreviations of the languages statements come in, lower case. */
export const monthNames: ReadonlySet<string> = lowerSet(monthNamesData);
/** Words that stand for one of the user's own accounts. */
export const ownAccountWordList: ReadonlySet<string> = lowerSet(ownAccountData);
/** The ranges of the first three digits of each US state's ZIP codes, by the state's code, upper case. */
export const zipPrefixRanges: ReadonlyMap<string, ReadonlyArray<readonly [number, number]>> = new Map(
  dataLines(zipPrefixesData).map((line) => {
    const [code, ...ranges] = line.split(/\s+/);
    return [code!.toUpperCase(), ranges.map((range) => range.split("-").map(Number)).map(([low, high]) => [low!, high ?? low!] as const)];
  }),
);
/** US state and territory codes, upper case. */
export const stateCodes: ReadonlySet<string> = new Set(dataLines(statesData));
/** Australian state and territory codes, upper case. */
export const auStateCodes: ReadonlySet<string> = new Set(dataLines(auStatesData));
/** Australian state and territory names, lower case, and the first digits of their postcodes. */
export const auStateNames: ReadonlyMap<string, string> = new Map(
  dataLines(auStateNamesData).map((line) => {
    const [, name, digits] = /^(.*?)((?:\s+\d)+)$/.exec(line)!;
    return [name!.toLowerCase(), digits!.replace(/\s+/g, "")];
  }),
);
/** The older abbreviations of US states' names. */
export const stateAbbreviations: readonly string[] = dataLines(stateAbbreviationsData);
/** US state and territory names. */
export const stateNames: readonly string[] = dataLines(stateNamesData);
/** Streets whose name has no street type, lower case. */
export const streetsWithoutType: readonly string[] = dataLines(streetsWithoutTypeData).map((line) => line.toLowerCase());
/** Street words that stand before a street's name in other countries. */
export const streetWordsBefore: readonly string[] = dataLines(streetWordsBeforeData);
/** Street words written after a street's name, as a word of their own, in other countries. */
export const streetWordsAfter: readonly string[] = dataLines(streetWordsAfterData);
/** Endings written as one word with a street's name in other countries. */
export const streetEndings: readonly string[] = dataLines(streetEndingsData);
/** Leads of a place's name of two words, lower case. */
export const placeLeads: ReadonlySet<string> = lowerSet(placeLeadsData);
/** The labels printed before an account's or a card's number, lower case. */
export const accountLabels: readonly string[] = dataLines(accountLabelsData).map((line) => line.toLowerCase());
/** The labels printed before a date of birth, lower case. */
export const birthLabels: readonly string[] = dataLines(birthLabelsData).map((line) => line.toLowerCase());
/** The devices a wallet pays with, lower case: the last four of a card follow them. */
export const walletDevices: readonly string[] = dataLines(walletDevicesData).map((line) => line.toLowerCase());
/** Card networks and schemes, lower case. */
export const cardNetworks: readonly string[] = dataLines(cardNetworksData).map((line) => line.toLowerCase());
/** The words of a card's product between its network and its last four, lower case. */
export const cardProducts: readonly string[] = dataLines(cardProductsData).map((line) => line.toLowerCase());
/** The labels that name an address outright, a rent's words among them, lower case: a street's name with no street word may follow. */
export const streetNameLabels: readonly string[] = [...dataLines(streetNameLabelsData).map((line) => line.toLowerCase()), ...rentWords];
/** The labels printed before an address, a rent's words among them, lower case. */
export const addressLabels: readonly string[] = [...dataLines(addressLabelsData).map((line) => line.toLowerCase()), ...rentWords];
/** The words after which a phone number stands, lower case. */
export const phoneLabels: readonly string[] = dataLines(phoneLabelsData).map((line) => line.toLowerCase());
/** Words for post boxes of other kinds and countries, lower case. */
export const postBoxWords: readonly string[] = dataLines(postBoxWordsData).map((line) => line.toLowerCase());
/** The labels printed before a postcode, lower case. */
export const postcodeLabels: readonly string[] = dataLines(postcodeLabelsData).map((line) => line.toLowerCase());
/** The letters of a country before its postcode, upper case, and the country's ISO code. */
export const postcodePrefixes: ReadonlyMap<string, string> = new Map(dataLines(postcodePrefixesData).map((line) => line.toUpperCase().split(/\s+/) as [string, string]));
/** The words of a unit within a building: "apt", "suite", "rear", lower case. */
export const unitWords: readonly string[] = dataLines(unitWordsData).map((line) => line.toLowerCase());
/** The languages in which countries' names are read beside a postcode, as language tags. */
export const countryNameLanguages: readonly string[] = dataLines(countryNameLanguagesData);
/** The words of a home within a building, which with its number is part of an address alone. */
export const homeUnitWords: readonly string[] = dataLines(homeUnitWordsData).map((line) => line.toLowerCase());
/** Kinds of shop and practice, lower case. */
export const shopKinds: ReadonlySet<string> = lowerSet(shopKindsData);
/** Well-known brands, billers, banks and services, lower case, one phrase each. */
export const brandPhrases: readonly string[] = dataLines(brandsData).map((line) => line.toLowerCase());
/** The common English words that are no person's name. */
export const knownWords: ReadonlySet<string> = new Set(dataLines(knownWordsData));
/** Common English words, months and days that are people's names too ("long", "april"). */
export const nameWords: ReadonlySet<string> = new Set(dataLines(nameWordsData));
/** Words that end a name's run. */
export const nameStopWords: ReadonlySet<string> = lowerSet(nameStopWordsData);
/** The particles of people's names: "de", "van", "bin". */
export const nameParticles: ReadonlySet<string> = lowerSet(nameParticlesData);
/** Words after which a text names the party paid or paying: "to", "by". */
export const partyLeads: ReadonlySet<string> = lowerSet(partyLeadsData);
/** Titles before a person's name: "mr", "dr", "frau". */
export const titles: ReadonlySet<string> = lowerSet(titlesData);
/** Credentials after a person's name, lower case. */
export const postNominals: ReadonlySet<string> = lowerSet(postNominalsData);

// Outside a class "-" and "/" need no escape, and under the "u" flag they must have none.
const REGEX_SPECIAL = /[.*+?^${}()|[\]\\]/g;

/** An alternation of the words or phrases, longest first, its characters escaped. */
export function alternationOf(words: Iterable<string>): string {
  return [...words]
    .sort((a, b) => b.length - a.length)
    .map((word) => word.replace(REGEX_SPECIAL, "\\$&").replace(/ /g, "\\s+"))
    .join("|");
}
