// @vitest-environment jsdom
// Tests of loading data for a screen with `useAsync`.
import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useAsync } from "./use-async";
import { deferred } from "../test/deferred";

describe("useAsync", () => {
  it("applies only the latest request's result", async () => {
    const first = deferred<string>();
    const second = deferred<string>();
    const loads = [first, second];
    const { result } = renderHook(() => useAsync(() => loads.shift()!.promise, []));
    act(() => result.current.reload());
    await act(async () => second.resolve("new"));
    await act(async () => first.resolve("old"));
    expect(result.current.data).toBe("new");
    expect(result.current.loading).toBe(false);
  });

  it("keeps the data while reloading, turns failures into text and clears the error on reload", async () => {
    const outcomes: Array<() => Promise<number>> = [
      () => Promise.resolve(1),
      () => Promise.reject(new Error("Database: disk I/O error")),
      () => Promise.reject({}),
      () => new Promise<number>(() => {}),
    ];
    const { result } = renderHook(() => useAsync(() => outcomes.shift()!(), []));
    await waitFor(() => expect(result.current.data).toBe(1));
    act(() => result.current.reload());
    await waitFor(() => expect(result.current.error).toBe("Database: disk I/O error"));
    expect(result.current.data).toBe(1);
    act(() => result.current.reload());
    await waitFor(() => expect(result.current.error).toBe("Something went wrong."));
    act(() => result.current.reload());
    expect(result.current.error).toBeNull();
    expect(result.current.loading).toBe(true);
    expect(result.current.data).toBe(1);
  });

  it("setData changes loaded data and does nothing before there is any", async () => {
    const gate = deferred<number[]>();
    const { result } = renderHook(() => useAsync(() => gate.promise, []));
    act(() => result.current.setData((d) => [...d, 9]));
    expect(result.current.data).toBeUndefined();
    await act(async () => gate.resolve([1]));
    act(() => result.current.setData((d) => [...d, 2]));
    expect(result.current.data).toEqual([1, 2]);
  });
});
