/** The error of the record service and the category service; `status` is in the manner of web status codes. */
export class StoreError extends Error {
  readonly status: 404 | 409 | 422;

  constructor(message: string, status: 404 | 409 | 422) {
    super(message);
    this.name = "StoreError";
    this.status = status;
  }
}
