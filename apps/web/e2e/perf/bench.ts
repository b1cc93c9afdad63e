// What the benchmarks share: a walk whose account is made through the bridge, faster than the
// welcome page's forms, the time a navigation takes to show its screen, and how the times print.
import type { Page } from "playwright-core";

import { bridgeCall, loadBridgeClient, startWalk, type Walk } from "../harness";

/** Starts a walk and signs up `email` as Bench: confirmed with the emailed code, signed in and named. */
export async function startSignedIn(email: string): Promise<Walk> {
  const walk = await startWalk();
  try {
    const { page, emulator } = walk;
    await page.getByRole("form", { name: "Sign in to Tallybrook" }).waitFor();
    await loadBridgeClient(page);
    const password = "Tallybrook2026";
    await bridgeCall(page, "account_sign_up", { name: "Bench", email, password });
    await bridgeCall(page, "account_confirm", { email, code: await emulator.codeFor(email) });
    await bridgeCall(page, "account_sign_in", { email, password });
    await bridgeCall(page, "profile_save", { name: "Bench" });
    return walk;
  } catch (error) {
    await walk.stop();
    throw error;
  }
}

export interface Start {
  /** The route to leave from. */
  from: string;
  /** A selector that matches nothing once the page rests there. */
  gone: string;
}

/**
 * Milliseconds from setting `route` until `ready`, an expression evaluated in the page, holds,
 * checked every frame. Each starts from `from`, so every navigation mounts its screen afresh.
 */
export async function timeNavigation(page: Page, route: string, ready: string, { from, gone }: Start): Promise<number> {
  await page.evaluate((hash) => {
    window.location.hash = hash;
  }, `#${from}`);
  await page.waitForFunction((selector) => !document.querySelector(selector), gone);
  return page.evaluate(
    ([hash, test]) =>
      new Promise<number>((resolve) => {
        const holds = new Function(`return (${test!})`) as () => boolean;
        const start = performance.now();
        const check = () => (holds() ? resolve(performance.now() - start) : requestAnimationFrame(check));
        window.location.hash = hash!;
        requestAnimationFrame(check);
      }),
    [`#${route}`, ready] as const,
  );
}

/** Prints the median, the longest and every time of a measure. */
export function report(name: string, times: number[]) {
  const sorted = [...times].sort((a, b) => a - b);
  console.log(`${name}: median ${sorted[Math.floor(sorted.length / 2)]!.toFixed(0)} ms, max ${sorted.at(-1)!.toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(", ")})`);
}
