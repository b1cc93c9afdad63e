// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { useLayoutEffect } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { Steps } from "../domain/steps";
import { deferred } from "../test/deferred";
import { memoList } from "./list-memo";
import { endedRunOf, slicedRunOf, useSlicedRun, type SlicedWork } from "./slices";

afterEach(cleanup);

// Turns of the event loop taken the way the runner takes its own, so that they come in turn with its slices.
const turns = async (count: number) => {
  for (let i = 0; i < count; i += 1) {
    const channel = new MessageChannel();
    await new Promise((resolve) => {
      channel.port1.onmessage = resolve;
      channel.port2.postMessage(null);
    });
    channel.port1.close();
  }
};

describe("useSlicedRun: the run while its screen is shown", () => {
  // A list as the record service hands it out, at a version of its own.
  let version = 0;
  const handedOut = () => memoList("sliced-run", (version += 1), {}, () => [{ id: "t1" }]);

  it("runs while its screen is shown and is held, not redone, when the screen goes", async () => {
    const seen = { steps: 0, ended: false, runs: 0 };
    function* counting(): Steps<void> {
      seen.runs += 1;
      try {
        for (let i = 0; ; i += 1) {
          seen.steps += 1;
          if (i % 64 === 0) yield;
        }
      } finally {
        seen.ended = true;
      }
    }
    const list = handedOut();
    function Screen() {
      useSlicedRun(list, "counting", [], () => counting(), { budgetMs: 0 });
      return <p>shown</p>;
    }
    const shown = render(<Screen />);
    await turns(3);
    expect(seen.steps).toBeGreaterThan(0);
    shown.unmount();
    await turns(1);
    const atStop = seen.steps;
    await turns(5);
    expect(seen).toEqual({ steps: atStop, ended: false, runs: 1 });
    const again = render(<Screen />);
    await turns(3);
    expect(seen.steps).toBeGreaterThan(atStop);
    expect(seen.runs).toBe(1);
    again.unmount();
  });

  it("starts a run of its own for new inputs and for a new version of the list", async () => {
    const runs: Array<{ input: number }> = [];
    function* work(input: number): Steps<void> {
      runs.push({ input });
      for (;;) yield;
    }
    function Screen({ list, input }: { list: readonly object[]; input: number }) {
      useSlicedRun(list, "inputs", [input], () => work(input), { budgetMs: 0 });
      return null;
    }
    // A run takes its first slice while its screen is still shown, and is held once it is not.
    const first = handedOut();
    const shown = render(<Screen list={first} input={1} />);
    await turns(2);
    shown.rerender(<Screen list={first} input={2} />);
    await turns(2);
    shown.rerender(<Screen list={handedOut()} input={2} />);
    await turns(2);
    shown.unmount();
    expect(runs).toEqual([{ input: 1 }, { input: 2 }, { input: 2 }]);
  });

  it("shares the run with code that awaits it, which goes on to its end while no screen is shown", async () => {
    const list = handedOut();
    let runs = 0;
    function* counting(): Steps<string> {
      runs += 1;
      for (let i = 0; i < 200; i += 1) yield;
      return "found";
    }
    function Screen() {
      return <p>{useSlicedRun(list, "shared", [], () => counting()) ?? "waiting"}</p>;
    }
    const shown = render(<Screen />);
    shown.unmount();
    expect(await slicedRunOf(list, "shared", [], () => counting())).toBe("found");
    expect(endedRunOf(list, "shared", [])).toBe("found");
    render(<Screen />);
    expect(screen.getByText("found")).toBeTruthy();
    expect(runs).toBe(1);
  });
});

// Work that gives what the promise gives, once it has.
const givenBy = (promise: Promise<string>) =>
  promise.then((value) =>
    (function* (): Steps<string> {
      return value;
    })(),
  );

describe("useSlicedRun: the kept run", () => {
  // A list as the record service hands it out, kept work and all, at a version of its own.
  let version = 0;
  const handedOut = () => memoList("kept-run", (version += 1), {}, () => [{ id: "t1" }]);

  function Shown({ list, start, day = "d1", onDrawn }: {
    list: readonly object[] | undefined;
    start: SlicedWork<string>;
    day?: string;
    onDrawn?: () => void;
  }) {
    const value = useSlicedRun(list, "figures", [day], start, { budgetMs: 0 });
    // Runs in the commit, after the drawing and before the screen's effects.
    useLayoutEffect(() => onDrawn?.());
    return <p>{value ?? "waiting"}</p>;
  }

  it("holds a run while its screen is away, goes on where it was when shown again, then keeps its value", async () => {
    const list = handedOut();
    const runs: Array<{ steps: number; ended: boolean }> = [];
    let finish = false;
    function* counting(): Steps<string> {
      const run = { steps: 0, ended: false };
      runs.push(run);
      try {
        for (; !finish; run.steps += 1) yield;
        return "The next 3 months";
      } finally {
        run.ended = true;
      }
    }
    const start = () => counting();
    const first = render(<Shown list={list} start={start} />);
    await turns(3);
    expect(runs[0]!.steps).toBeGreaterThan(0);
    first.unmount();
    await turns(1);
    const held = runs[0]!.steps;
    await turns(5);
    expect(runs).toEqual([{ steps: held, ended: false }]);

    // Left and shown again at once, then shown: the one run goes on.
    const again = render(<Shown list={list} start={start} />);
    again.unmount();
    render(<Shown list={list} start={start} />);
    await turns(3);
    expect(runs).toHaveLength(1);
    expect(runs[0]!.steps).toBeGreaterThan(held);
    expect(screen.getByText("waiting")).toBeTruthy();
    finish = true;
    await waitFor(() => expect(screen.getByText("The next 3 months")).toBeTruthy());
    expect(runs[0]!.ended).toBe(true);
    cleanup();
    // Shown again: at once, from the kept run, with nothing worked out again.
    render(<Shown list={list} start={start} />);
    expect(screen.getByText("The next 3 months")).toBeTruthy();
    expect(runs).toHaveLength(1);
  });

  it("shows a run that ends between the drawing and the effects", async () => {
    // As in the window: the drawing and its effects are separate turns of the page, so work
    // that ends in between has ended before the effects look at it.
    const acting = (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT;
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;
    const host = document.createElement("div");
    document.body.append(host);
    const root = createRoot(host);
    try {
      const pending = deferred<string>();
      const list = handedOut();
      // Begun by an earlier screen; it ends while this one is drawn.
      const earlier = render(<Shown list={list} start={() => givenBy(pending.promise)} />);
      earlier.unmount();
      root.render(<Shown list={list} start={() => givenBy(pending.promise)} onDrawn={() => pending.resolve("The next 3 months")} />);
      await waitFor(() => expect(host.textContent).toBe("The next 3 months"));
    } finally {
      root.unmount();
      host.remove();
      (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = acting;
    }
  });

  it("shows nothing for a failed run and tries no more until shown again; a list from elsewhere has its own run", async () => {
    const list = handedOut();
    const failing = deferred<string>();
    let starts = 0;
    const start = () => {
      starts += 1;
      return givenBy(starts === 1 ? failing.promise : Promise.resolve("fresh"));
    };
    const shown = render(<Shown list={list} start={start} />);
    await act(async () => failing.reject(new Error("Database: disk I/O error")));
    expect(screen.getByText("waiting")).toBeTruthy();
    expect(starts).toBe(1);
    shown.unmount();
    render(<Shown list={list} start={start} />);
    await waitFor(() => expect(screen.getByText("fresh")).toBeTruthy());
    cleanup();

    // Not handed out by the record service: worked out for each screen, and for each day.
    const plain = [{ id: "t1" }];
    const days = render(<Shown list={plain} start={() => givenBy(Promise.resolve("day one"))} />);
    await waitFor(() => expect(screen.getByText("day one")).toBeTruthy());
    days.rerender(<Shown list={plain} day="d2" start={() => givenBy(new Promise<string>(() => undefined))} />);
    expect(screen.getByText("waiting")).toBeTruthy();
  });
});
