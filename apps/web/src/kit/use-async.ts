// Loading data for a screen: the latest request's result, error and a reload.
import { useCallback, useEffect, useRef, useState, type DependencyList } from "react";

export interface AsyncState<T> {
  loading: boolean;
  data: T | undefined;
  error: string | null;
  reload: () => void;
  setData: (change: (data: T) => T) => void;
}

/** The message of a failure, for the screen. */
export function errorText(error: unknown): string {
  if (error && typeof error === "object" && "message" in error) {
    const message = (error as { message: unknown }).message;
    if (typeof message === "string" && message !== "") return message;
  }
  return "Something went wrong.";
}

/** Loads data when shown and when the dependencies change; only the latest request applies. */
export function useAsync<T>(load: () => Promise<T>, deps: DependencyList): AsyncState<T> {
  const [state, setState] = useState<{ loading: boolean; data: T | undefined; error: string | null }>({
    loading: true, data: undefined, error: null,
  });
  const request = useRef(0);
  const loadRef = useRef(load);
  loadRef.current = load;

  const start = useCallback(() => {
    request.current += 1;
    const mine = request.current;
    setState((previous) => ({ ...previous, loading: true, error: null }));
    loadRef.current().then(
      (data) => {
        if (mine === request.current) setState({ loading: false, data, error: null });
      },
      (error: unknown) => {
        if (mine === request.current) setState((previous) => ({ ...previous, loading: false, error: errorText(error) }));
      },
    );
  }, []);

  useEffect(start, deps);

  const setData = useCallback((change: (data: T) => T) => {
    setState((previous) => (previous.data === undefined ? previous : { ...previous, data: change(previous.data) }));
  }, []);

  return { ...state, reload: start, setData };
}
