/** A failure of the record or category service, with a status in the manner of web codes. */
export class StoreError extends Error {
  /** 404 (nothing of that name), 409 (conflicts with stored data) or 422 (unusable input). */
  readonly status: 404 | 409 | 422;

  constructor(message: string, status: 404 | 409 | 422) {
    super(message);
    this.name = "StoreError";
    this.status = status;
  }
}
