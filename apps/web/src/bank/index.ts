// The bank sync client's public face.
export { bankApi, createBankApi, type BankApi, type Connection, type SyncPage } from "./bank-api";
export { accountFromBank, accountTypeFromBank, applySyncPage, type SyncResult } from "./sync-page";
export { itemErrorCodes, syncAllConnections, syncSummary } from "./sync-run";
export { startBankAutoSync, startWorkspaceAutoSync, useBankAutoSync } from "./auto-sync";
export { BankApiContext, syncDepsOf, useSyncDeps } from "./bank-services";
export { LinkBankDialog } from "./link-bank-dialog";
export { LinkedBanksCard } from "./linked-banks-card";
