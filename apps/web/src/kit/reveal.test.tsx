// @vitest-environment jsdom
// Tests of the wrapper that fades its children in.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Reveal } from "./reveal";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const shown = (container: HTMLElement) => (container.firstElementChild as HTMLElement).hasAttribute("data-shown");

describe("Reveal", () => {
  it("shows at once without an intersection observer", () => {
    vi.stubGlobal("IntersectionObserver", undefined);
    const { container } = render(<Reveal>card</Reveal>);
    expect(shown(container)).toBe(true);
  });

  it("waits until 15 % is visible, then stays shown; the delay is kept", () => {
    let report: (entries: Array<{ isIntersecting: boolean }>) => void = () => {};
    let threshold: unknown;
    class FakeObserver {
      constructor(callback: typeof report, options: { threshold: number }) {
        report = callback;
        threshold = options.threshold;
      }
      observe() {}
      disconnect() {}
    }
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const { container } = render(<Reveal delay={120}>card</Reveal>);
    expect(shown(container)).toBe(false);
    expect(threshold).toBe(0.15);
    expect((container.firstElementChild as HTMLElement).style.transitionDelay).toBe("120ms");
    act(() => report([{ isIntersecting: true }]));
    expect(shown(container)).toBe(true);
  });
});
