// Well-known billers, lenders, brokers and brands whose names read like a person's or follow a
// payment word the way a person's name does ("BILL PAY TO MORGAN STANLEY"). The list only ever
// keeps a merchant: people are found by where their names stand, never by missing from it.

const brands = `
morgan stanley|sallie mae|fannie mae|freddie mac|ginnie mae|robinhood|charles schwab|schwab|edward jones|edward d jones|
raymond james|t rowe price|fidelity|vanguard|merrill|merrill lynch|goldman sachs|marcus by goldman sachs|john hancock|lincoln financial|
liberty mutual|navient|nelnet|mohela|aidvantage|edfinancial|great lakes|discover|capital one|american express|amex|
chase|jpmorgan|jp morgan|wells fargo|bank of america|citi|citibank|citi card|synchrony|barclays|barclaycard|ally|sofi|
betterment|wealthfront|acorns|stash|coinbase|kraken|gemini|etrade|e trade|ameriprise|principal|prudential|metlife|
new york life|mass mutual|massmutual|northwestern mutual|nationwide|travelers|state farm|allstate|progressive|geico|
usaa|navy federal|pen fed|penfed|lending club|lendingclub|upstart|prosper|laurel road|affirm|
klarna|afterpay|sezzle|chime|varo|brigit|earnin|venmo|paypal|zelle|
con edison|coned|duke energy|georgia power|florida power|dominion energy|xcel energy|pg&e|pge|southern california edison|
detroit edison|dte energy|consumers energy|national grid|eversource|ameren|entergy|evergy|puget sound energy|
comcast|xfinity|verizon|t-mobile|at&t|spectrum|cox|frontier|centurylink|optimum|mint mobile|cricket|
john deere|ben & jerrys|ben and jerrys|marie callenders|papa johns|jimmy johns|tim hortons|bob evans|harris teeter|
fred meyer|king soopers|winn dixie|piggly wiggly|trader joes|calvin klein|ralph lauren|michael kors|kate spade|
tommy hilfiger|tommy bahama|tory burch|steve madden|ann taylor|jos a bank|kenneth cole|vera bradley|lane bryant|
martha stewart|paul mitchell|sherwin williams|williams sonoma|dick blick|sally beauty|jenny craig|victorias secret|
carls jr|dave & busters|dave and busters|ruth chris|ruths chris|johnny rockets|long john silvers|jersey mikes|
charleys|churchs chicken|raising canes|jack in the box|jack daniels|jose cuervo|sara lee|betty crocker|jimmy dean|
barnes & noble|barnes noble|ross dress for less|stanley steemer|roto rooter|casey general|marshall field|ethan allen|
sam ash|brooks brothers|johnston & murphy|lucky brand|little caesars|dairy queen|dennys|wendys|arbys|hardees|
mcdonalds|culvers|zaxbys|popeyes|bojangles|dillards|nordstrom|marshalls|kohls|macys|lowes|walgreens|
forever 21|tj maxx|dr martens|shake shack|pier 1|route 66|studio 54|jackson hewitt|h&r block|liberty tax|turbotax|intuit|lincoln tech|stop & shop|price chopper|hy vee|hy-vee`;

const normal = (text: string) => text.toLowerCase().replace(/['\u2019.]/g, "").replace(/\s+/g, " ").trim();

const brandSet = new Set(brands.split("|").map(normal).filter(Boolean));

/** Whether the words, as a whole, are a known brand or biller. */
export function isKnownBrand(words: readonly string[]): boolean {
  return brandSet.has(normal(words.join(" ")));
}

/** Whether the words start with a known brand of two words or more ("MORGAN STANLEY WEALTH"). */
export function startsWithKnownBrand(words: readonly string[]): boolean {
  for (let length = Math.min(words.length, 4); length >= 2; length--) {
    if (isKnownBrand(words.slice(0, length))) return true;
  }
  return false;
}
