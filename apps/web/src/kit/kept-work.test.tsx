// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { useLayoutEffect } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { keptWork, useKeptWork, type KeptWork } from "./kept-work";
import { deferred } from "../test/deferred";

function Shown({ work, onDrawn }: { work: KeptWork<string> | null; onDrawn?: () => void }) {
  const value = useKeptWork(work);
  // Runs in the commit, after the drawing and before the screen's effects.
  useLayoutEffect(() => onDrawn?.());
  return <p>{value ?? "waiting"}</p>;
}

afterEach(cleanup);

describe("useKeptWork", () => {
  it("shows work that finishes between the drawing and the effects", async () => {
    // As in the window: the drawing and its effects are separate turns of the page, so work
    // that ends in between has ended before the effects look at it.
    const acting = (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT;
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;
    const host = document.createElement("div");
    document.body.append(host);
    const root = createRoot(host);
    try {
      const pending = deferred<string>();
      const work = keptWork(pending.promise);
      root.render(<Shown work={work} onDrawn={() => pending.resolve("The next 3 months")} />);
      await waitFor(() => expect(host.textContent).toBe("The next 3 months"));
    } finally {
      root.unmount();
      host.remove();
      (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = acting;
    }
  });

  it("shows finished work at once, later work when it ends, and nothing for failed work", async () => {
    const done = keptWork(Promise.resolve("kept"));
    await done.promise;
    const later = deferred<string>();
    const failing = deferred<string>();
    const { rerender } = render(<Shown work={done} />);
    expect(screen.getByText("kept")).toBeTruthy();

    rerender(<Shown work={keptWork(later.promise)} />);
    expect(screen.getByText("waiting")).toBeTruthy();
    await act(async () => later.resolve("fresh"));
    expect(screen.getByText("fresh")).toBeTruthy();

    rerender(<Shown work={keptWork(failing.promise)} />);
    await act(async () => failing.reject(new Error("gone")));
    expect(screen.getByText("waiting")).toBeTruthy();
    rerender(<Shown work={null} />);
    expect(screen.getByText("waiting")).toBeTruthy();
  });
});
