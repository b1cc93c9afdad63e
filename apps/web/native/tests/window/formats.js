// Run in the window's page by the locale test (TALLYBROOK_TEST_PROBE): once the page has loaded,
// it reports the page's language and how the page's own formats (the script engine's defaults,
// which the design kit uses) write an amount of money and a day.
(() => {
  if (location.pathname !== "/index.html") return;
  addEventListener("load", () => {
    const money = new Intl.NumberFormat(undefined, { style: "currency", currency: "USD" }).format(12479);
    const whole = new Intl.NumberFormat(undefined, { style: "currency", currency: "USD", maximumFractionDigits: 0 }).format(12479);
    const day = new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric" }).format(new Date(2026, 2, 4, 12));
    const text = `formats ${navigator.language} | ${money} | ${whole} | ${day}`;
    window.webkit.messageHandlers.tallybrookProbe.postMessage(text);
  });
})();
