// What the bank pieces of the main screen work with: the bank commands (a context, so that tests
// can answer them) and the raw store and category service of the nearest services.
import { createContext, useContext, useMemo } from "react";
import { useServices, type Services } from "../data/services";
import { bankApi, type BankApi } from "./bank-api";
import type { SyncDeps } from "./sync-run";

export const BankApiContext = createContext<BankApi>(bankApi);

/** A sync run's dependencies out of the page's services. */
export function syncDepsOf(services: Pick<Services, "store" | "categories">, api: BankApi = bankApi): SyncDeps {
  return { api, store: services.store, categories: services.categories };
}

/** The bank commands, the raw store and the category service of the page. */
export function useSyncDeps(): SyncDeps {
  const api = useContext(BankApiContext);
  const services = useServices();
  return useMemo(() => syncDepsOf(services, api), [services, api]);
}
