// Runs inside the benchmark's window (the test builds' probe hook puts it at document start) and
// measures the page as the user meets it. `probeConfig` is set in front of it by the runner:
// { route, steps: ["screens", "typing", "edit", "bridge", "share", "settledShare"], timeline }: with `timeline` every command call
// is timed (at the cost of one copy of each answer) and the first screen's finding lists them. Every finding is posted as one JSON line.
(() => {
  const config = window.probeConfig ?? { route: "/", steps: [] };
  const post = (kind, detail = {}) =>
    window.webkit.messageHandlers.tallybrookProbe.postMessage(JSON.stringify({ kind, at: performance.timeOrigin + performance.now(), ...detail }));
  if (config.route !== "/") history.replaceState(null, "", `#${config.route}`);
  addEventListener("error", (event) => post("page-error", { message: String(event.message) }));
  addEventListener("unhandledrejection", (event) => post("page-error", { message: String(event.reason?.stack ?? JSON.stringify(event.reason)) }));

  // Every command call of the page with its start and end, to show where the start goes.
  const calls = [];
  const timed = (name, started, promise) =>
    promise.finally(() => calls.push({ name, start: performance.timeOrigin + started, end: performance.timeOrigin + performance.now() }));
  // A read is named with its resource.
  const named = (name, args) => {
    try {
      const resource = JSON.parse(String(args ?? "{}")).resource;
      return typeof resource === "string" ? `${name} ${resource}` : name;
    } catch {
      return name;
    }
  };
  // The name of every command the page asks for, in order, timed or not.
  const asked = [];
  const pageFetch = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const path = typeof input === "string" ? input : String(input?.url ?? "");
    const match = /\/__bridge\/([a-z_]+)/.exec(path);
    const answer = pageFetch(input, init);
    if (!match) return answer;
    asked.push(named(match[1], init?.body));
    if (!config.timeline) return answer;
    const started = performance.now();
    return timed(named(match[1], init?.body), started, answer.then(async (response) => new Response(await response.arrayBuffer(), response)));
  };
  const handler = window.webkit.messageHandlers.tallybrook;
  const postMessage = handler.postMessage.bind(handler);
  handler.postMessage = (message) => {
    asked.push(named(message.name, message.args));
    return config.timeline ? timed(named(message.name, message.args), performance.now(), postMessage(message)) : postMessage(message);
  };
  if (config.timeline) {
    const mark = (name) => calls.push({ name, start: performance.timeOrigin + performance.now() });
    addEventListener("DOMContentLoaded", () => mark("(DOMContentLoaded)"));
    // The first moment each part of the screens is in the page, and the stretches of over 50 ms
    // in which the page's thread ran no timer.
    const parts = { "(a screen's frame)": ".ws", "(loading shown)": ".vrn-loading", "(a table row)": "tbody tr", "(a chart drawn)": ".vrn-chart canvas, canvas" };
    const seen = new Set();
    new MutationObserver(() => {
      for (const [name, selector] of Object.entries(parts)) {
        if (!seen.has(name) && document.querySelector(selector)) {
          seen.add(name);
          mark(name);
        }
      }
      if (seen.has("(loading shown)") && !seen.has("(loading gone)") && !document.querySelector(".vrn-loading")) {
        seen.add("(loading gone)");
        mark("(loading gone)");
      }
    }).observe(document, { childList: true, subtree: true });
    let last = performance.now();
    const tick = () => {
      const now = performance.now();
      if (now - last > 50) calls.push({ name: "(busy)", start: performance.timeOrigin + last, end: performance.timeOrigin + now });
      last = now;
      setTimeout(tick, 0);
    };
    setTimeout(tick, 0);
  }

  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  // After the next frame has been drawn: a frame, then a task after it.
  const painted = async () => {
    await frame();
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (test, limit = 120000) => {
    const end = performance.now() + limit;
    while (!test()) {
      if (performance.now() > end) throw new Error(`timed out at ${location.hash} showing: ${document.body.innerText.slice(0, 300)}`);
      await frame();
    }
  };
  const has = (selector) => !!document.querySelector(selector) && !document.querySelector(".vrn-loading");
  const ready = {
    "/": () => has(".overview section[aria-label='Recent transactions'] tbody tr"),
    "/transactions": () => has(".tx-screen .tx-table tbody tr"),
    "/budgets": () => has(".budgets .budgets-header"),
    "/subscriptions": () => has(".subscriptions section[aria-label='Recurring charges we found']"),
    "/share": () => {
      const pre = document.querySelector('pre[aria-label="Summary preview"]');
      return !!pre && !pre.getAttribute("aria-busy") && pre.textContent.length > 0 && !document.querySelector(".vrn-loading");
    },
    "/settings": () => document.querySelectorAll(".st-row").length > 0,
  };

  const show = async (route) => {
    const start = performance.now();
    location.hash = `#${route}`;
    await until(ready[route]);
    await painted();
    return performance.now() - start;
  };

  // The longest stretch the main thread was busy: gaps between timers that ask for no delay.
  const watchTasks = () => {
    let last = performance.now();
    let longest = 0;
    let on = true;
    const tick = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (on) setTimeout(tick, 0);
    };
    setTimeout(tick, 0);
    return () => {
      on = false;
      return longest;
    };
  };

  // A press as a pointer makes it: the kit's pop-ups open on the pointer's events, not on click.
  const press = (element) => {
    const at = element.getBoundingClientRect();
    const where = { bubbles: true, cancelable: true, composed: true, clientX: at.x + at.width / 2, clientY: at.y + at.height / 2, button: 0 };
    element.dispatchEvent(new PointerEvent("pointerdown", { ...where, pointerType: "mouse", isPrimary: true, buttons: 1 }));
    element.dispatchEvent(new MouseEvent("mousedown", { ...where, buttons: 1 }));
    element.dispatchEvent(new PointerEvent("pointerup", { ...where, pointerType: "mouse", isPrimary: true }));
    element.dispatchEvent(new MouseEvent("mouseup", where));
    element.dispatchEvent(new MouseEvent("click", where));
  };

  const typeInto = (input, text) => {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    input.dispatchEvent(new KeyboardEvent("keydown", { key: text.at(-1), bubbles: true }));
    setter.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
    input.dispatchEvent(new KeyboardEvent("keyup", { key: text.at(-1), bubbles: true }));
  };

  const steps = {
    async screens() {
      const routes = ["/transactions", "/budgets", "/subscriptions", "/share", "/"];
      for (let round = 0; round < 3; round += 1) {
        for (const route of routes) post("screen", { route, ms: await show(route) });
      }
    },
    async typing() {
      await show("/share");
      const input = document.querySelector('input[aria-label="Search transactions"]');
      const income = [...document.querySelectorAll('[role="switch"]')].find((element) =>
        (element.closest("label, div")?.textContent ?? "").includes("Income"),
      );
      const stop = watchTasks();
      const delays = [];
      let text = "";
      // Typing for 13 seconds, with a share option changed now and then: each change rebuilds the
      // preview at once and the shared summary 5 seconds later.
      for (let key = 0; key < 90; key += 1) {
        if (key % 30 === 5 && income) income.click();
        text = text.length > 12 ? "" : text + "abcdefghijklm"[key % 13];
        const start = performance.now();
        typeInto(input, text);
        await painted();
        delays.push(performance.now() - start);
        await sleep(150);
      }
      await sleep(1000);
      const sorted = [...delays].sort((a, b) => a - b);
      post("typing", { longestTask: stop(), p90: sorted[Math.floor(sorted.length * 0.9)], max: sorted.at(-1), keys: delays.length });
    },
    async edit() {
      // A category changed in a transaction's drawer, then the next screen change: its time and
      // the reads it asked for.
      await show("/transactions");
      document.querySelector(".tx-screen .tx-table tbody tr").click();
      await until(() => document.querySelector(".tx-drawer .vrn-select-trigger"), 10000);
      const trigger = document.querySelector(".tx-drawer .vrn-select-trigger");
      const before = trigger.textContent.trim();
      press(trigger);
      const options = () => [...document.querySelectorAll(".vrn-select-popup [role='option']")];
      await until(() => options().length > 1, 10000);
      const other = options().find((option) => option.textContent.trim() !== before);
      press(other);
      await until(() => [...document.querySelectorAll(".vrn-toast")].some((toast) => toast.textContent.includes("Moved to")), 30000);
      location.hash = "#/transactions";
      await painted();
      await sleep(500);
      for (const route of ["/", "/budgets"]) {
        const from = asked.length;
        const ms = await show(route);
        post("after-edit", { route, ms, from: before, to: other.textContent.trim(), reads: asked.slice(from).filter((name) => name.startsWith("records_all")) });
      }
    },
    async share() {
      // The Share page's first visit of the start, right after the first screen.
      post("share-first", { ms: await show("/share") });
    },
    async settledShare() {
      // The same, once the first screen's own work after it (its charts, its forecast) is done.
      await sleep(3000);
      post("share-first", { ms: await show("/share") });
    },
    async bridge() {
      // As the page calls: through the app scheme where the window serves the bridge there.
      const scheme = await fetch("/__bridge/records_all", { method: "POST", headers: { "Content-Type": "application/json" }, body: '{"resource":"accounts"}' })
        .then(async (answer) => /^[RET]/.test(await answer.text()))
        .catch(() => false);
      const opensGzip = typeof DecompressionStream === "function";
      const call = (name, args) =>
        scheme
          ? pageFetch(`/__bridge/${name}`, {
              method: "POST",
              headers: { "Content-Type": "application/json", ...(opensGzip ? { "Tallybrook-Accept-Encoding": "gzip" } : {}) },
              body: JSON.stringify(args),
            }).then((answer) =>
              answer.headers.get("Tallybrook-Content-Encoding") === "gzip"
                ? new Response(answer.body.pipeThrough(new DecompressionStream("gzip"))).text()
                : answer.text(),
            )
          : postMessage({ name, args: JSON.stringify(args) });
      const times = [];
      for (let round = 0; round < 5; round += 1) {
        // The small read is sent just after the large one, as the page's screens do.
        const start = performance.now();
        const large = call("records_all", { resource: "transactions" });
        const smallStart = performance.now();
        const small = call("records_all", { resource: "accounts" }).then(() => performance.now() - smallStart);
        const reply = String(await large);
        const count = JSON.parse(reply.slice(1)).length;
        times.push({ large: performance.now() - start, small: await small, count });
        await sleep(300);
      }
      // The answer crosses unchanged, however it travelled.
      const [viaScheme, viaHandler] = await Promise.all([call("records_all", { resource: "transactions" }), postMessage({ name: "records_all", args: '{"resource":"transactions"}' })]);
      if (String(viaScheme) !== String(viaHandler)) throw new Error("records_all answered differently through the app scheme and the message handler");
      await sleep(300);
      // The same read through the message handler, for comparison.
      const handlerTimes = [];
      for (let round = 0; round < 5 && scheme; round += 1) {
        const start = performance.now();
        const reply = String(await window.webkit.messageHandlers.tallybrook.postMessage({ name: "records_all", args: '{"resource":"transactions"}' }));
        JSON.parse(reply.slice(1));
        handlerTimes.push(performance.now() - start);
        await sleep(300);
      }
      post("bridge", { times, scheme, handlerTimes });
    },
  };

  const run = async () => {
    await until(ready[config.route]);
    await painted();
    post("first-screen", { route: config.route, calls, origin: performance.timeOrigin });
    for (const step of config.steps) {
      // The peak memory is read before the bridge's own reads.
      if (step === "bridge") {
        post("checkpoint");
        await sleep(500);
      }
      await steps[step]();
    }
    post("done", config.timeline ? { calls: calls.filter((call) => call.name !== "(busy)") } : {});
  };
  addEventListener("DOMContentLoaded", () => run().catch((error) => post("error", { message: String(error) })));
})();
