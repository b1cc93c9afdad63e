// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { useLayoutEffect } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { Steps } from "../domain/steps";
import { deferred } from "../test/deferred";
import { memoList } from "./list-memo";
import { runInSlices, useKeptRun, useSlicedWork } from "./slices";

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

describe("useSlicedWork", () => {
  it("runs while its screen is shown and stops when the screen goes", async () => {
    const seen = { steps: 0, ended: false };
    function* counting(): Steps<void> {
      try {
        for (let i = 0; i < 10_000_000; i += 1) {
          seen.steps += 1;
          if (i % 64 === 0) yield;
        }
      } finally {
        seen.ended = true;
      }
    }
    function Screen() {
      useSlicedWork(() => counting(), []);
      return <p>shown</p>;
    }
    const shown = render(<Screen />);
    await turns(3);
    expect(seen.steps).toBeGreaterThan(0);
    shown.unmount();
    await turns(1);
    const atStop = seen.steps;
    await turns(5);
    expect(seen).toEqual({ steps: atStop, ended: true });
  });

  it("starts the work again for new inputs, and stops every run when the screen goes", async () => {
    const runs: Array<{ input: number; ended: boolean }> = [];
    function* work(input: number): Steps<void> {
      const run = { input, ended: false };
      runs.push(run);
      try {
        for (;;) yield;
      } finally {
        run.ended = true;
      }
    }
    function Screen({ input }: { input: number }) {
      useSlicedWork(() => work(input), [input]);
      return null;
    }
    // Each run takes its first slice at once, then waits for its next turn.
    const shown = render(<Screen input={1} />);
    shown.rerender(<Screen input={2} />);
    expect(runs).toEqual([{ input: 1, ended: false }, { input: 2, ended: false }]);
    shown.unmount();
    await turns(2);
    expect(runs).toEqual([{ input: 1, ended: true }, { input: 2, ended: true }]);
  });
});

describe("useKeptRun", () => {
  // A list as the record service hands it out, kept work and all, at a version of its own.
  let version = 0;
  const handedOut = () => memoList("kept-run", (version += 1), {}, () => [{ id: "t1" }]);

  function Shown({ list, start, day = "d1", onDrawn }: {
    list: readonly object[] | undefined;
    start: (hold: () => Promise<void> | undefined) => Promise<string>;
    day?: string;
    onDrawn?: () => void;
  }) {
    const value = useKeptRun(list, "figures", [day], start);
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
    const start = (hold: () => Promise<void> | undefined) => runInSlices(counting(), { budgetMs: 0, hold });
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
      const earlier = render(<Shown list={list} start={() => pending.promise} />);
      earlier.unmount();
      root.render(<Shown list={list} start={() => pending.promise} onDrawn={() => pending.resolve("The next 3 months")} />);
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
      return starts === 1 ? failing.promise : Promise.resolve("fresh");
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
    const days = render(<Shown list={plain} start={async () => "day one"} />);
    await waitFor(() => expect(screen.getByText("day one")).toBeTruthy());
    days.rerender(<Shown list={plain} day="d2" start={() => new Promise<string>(() => undefined)} />);
    expect(screen.getByText("waiting")).toBeTruthy();
  });
});
