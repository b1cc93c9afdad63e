/** A random version-4 UUID without its dashes: 32 lower-case hexadecimal digits. */
export function randomRecordId(): string {
  return crypto.randomUUID().replace(/-/g, "");
}
