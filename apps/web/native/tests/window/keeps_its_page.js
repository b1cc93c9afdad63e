// Run in the window's page by the smoke test (TALLYBROOK_TEST_PROBE): once the page has loaded,
// it asks the top frame to load other addresses of the app scheme, a bridge answer among them,
// then moves to an in-page route, and reports where it is. Every document it runs in reports
// its path first, so a replaced page shows.
(() => {
  const say = (text) => window.webkit.messageHandlers.tallybrookProbe.postMessage(String(text));
  say(`loaded ${location.pathname}`);
  if (location.pathname !== "/index.html") return;
  addEventListener("load", async () => {
    const wait = (ms) => new Promise((done) => setTimeout(done, ms));
    await wait(500);
    for (const target of ["tallybrook://localhost/__bridge/records_all", "/config.json", "/favicon.svg", "/settings"]) {
      location.href = target;
      await wait(500);
    }
    location.hash = "#/settings";
    await wait(300);
    say(`kept ${location.pathname}${location.hash} ${document.title}`);
  });
})();
