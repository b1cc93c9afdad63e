// The data layer's public face.
export * from "./schema";
export * from "./status";
export { CommandError, callCommand, toCommandError } from "./command";
export { sessionEvents, recordEvents, categoryEvents } from "./events";
export { createRecordStore, rawStore, recordCache, type RecordStore } from "./record-store";
export { withRecordCache, storedForm, type RecordCacheControl, type RecordsAt } from "./record-cache";
export { StoreError } from "./store-error";
export { derivedOf } from "./list-memo";
export type { CategoryHooks } from "./category-hooks";
export { createResourceService, applyListQuery, columnComparison, compareValues, type ResourceService, type ListQuery } from "./resource-service";
export { SessionProvider, useSession, type SessionValue } from "./session";
export { useIdleLock, idleLockDelayMs } from "./idle-lock";
export { currentRoute, navigateTo, routeHref, routePath, routeQuery, matchRoute, useRoute } from "./router";
export { createdFirst, useRecordList, useRecordsChanged, useStoredData, type StoredData } from "./use-records";
export { createServices, pageServices, ServicesProvider, useServices, type Services } from "./services";
export { accountApi } from "./account-api";
