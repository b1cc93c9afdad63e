// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

const instance = { setOption: vi.fn(), resize: vi.fn(), dispose: vi.fn() };
vi.mock("echarts/core", () => ({ use: vi.fn(), init: vi.fn(() => instance) }));

const { Chart } = await import("./chart");

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

const nextFrame = () => act(async () => new Promise((resolve) => requestAnimationFrame(() => resolve(undefined))));

describe("Chart", () => {
  it("applies the option on the next frame, replacing the previous one, and again when the theme changes", async () => {
    const first = { series: [{ type: "bar", data: [1] }] };
    const { rerender, getByRole } = render(<Chart option={first} label="Spending by month" theme="lagoon-light" />);
    expect(getByRole("img", { name: "Spending by month" }).style.height).toBe("280px");
    expect(instance.setOption).not.toHaveBeenCalled();
    await nextFrame();
    expect(instance.setOption).toHaveBeenLastCalledWith(first, { notMerge: true });
    rerender(<Chart option={first} label="Spending by month" theme="lagoon-dark" />);
    await nextFrame();
    expect(instance.setOption).toHaveBeenCalledTimes(2);
  });

  it("disposes of the chart when it goes", async () => {
    const { unmount } = render(<Chart option={{}} label="x" />);
    unmount();
    expect(instance.dispose).toHaveBeenCalledTimes(1);
  });
});
