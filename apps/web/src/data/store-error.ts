// The record service shares the category service's error, so callers test one class.
export { StoreError } from "../domain/store-error";
