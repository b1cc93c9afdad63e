// @vitest-environment jsdom
// Tests of the chart component.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

const instance = { setOption: vi.fn(), resize: vi.fn(), dispose: vi.fn() };
const init = vi.fn(() => instance);
// The chart library arrives when the test lets it.
const loading = vi.fn();
let arrive!: () => void;
const arrived = new Promise<void>((resolve) => (arrive = resolve));
vi.mock("./chart-library", async () => {
  loading();
  await arrived;
  return { init };
});

const { Chart } = await import("./chart");

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

const nextFrame = () => act(async () => new Promise((resolve) => requestAnimationFrame(() => resolve(undefined))));
const chartMade = () => vi.waitFor(() => expect(init).toHaveBeenCalled());

describe("Chart", () => {
  it("loads the chart library with the first chart and then draws the option it was given", async () => {
    expect(loading).not.toHaveBeenCalled();
    const option = { series: [{ type: "line", data: [3] }] };
    render(<Chart option={option} label="x" />);
    await vi.waitFor(() => expect(loading).toHaveBeenCalledTimes(1));
    await nextFrame();
    expect(init).not.toHaveBeenCalled();
    await act(async () => arrive());
    await chartMade();
    expect(instance.setOption).toHaveBeenCalledWith(option, { notMerge: true });
    expect(instance.setOption).toHaveBeenCalledTimes(1);
  });

  it("applies the option on the next frame, replacing the previous one, and again when the theme changes", async () => {
    const first = { series: [{ type: "bar", data: [1] }] };
    const { rerender, getByRole } = render(<Chart option={first} label="Spending by month" theme="lagoon-light" />);
    expect(getByRole("img", { name: "Spending by month" }).style.height).toBe("280px");
    expect(instance.setOption).not.toHaveBeenCalled();
    await chartMade();
    await nextFrame();
    expect(instance.setOption).toHaveBeenLastCalledWith(first, { notMerge: true });
    expect(instance.setOption).toHaveBeenCalledTimes(1);
    rerender(<Chart option={first} label="Spending by month" theme="lagoon-dark" />);
    await nextFrame();
    expect(instance.setOption).toHaveBeenCalledTimes(2);
    expect(loading).not.toHaveBeenCalled();
  });

  it("disposes of the chart when it goes", async () => {
    const { unmount } = render(<Chart option={{}} label="x" />);
    await chartMade();
    unmount();
    expect(instance.dispose).toHaveBeenCalledTimes(1);
  });

  it("makes no chart when it goes before the library is there", async () => {
    const { unmount } = render(<Chart option={{}} label="x" />);
    unmount();
    await nextFrame();
    expect(init).not.toHaveBeenCalled();
  });
});
