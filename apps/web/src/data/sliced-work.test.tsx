// @vitest-environment jsdom
import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { Steps } from "../domain/steps";
import { useSlicedWork } from "./slices";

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
