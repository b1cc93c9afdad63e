/**
 * A shallow copy of a record with some fields set. `Object.assign` is several times faster than
 * object spread here on records of many fields; a record that carries an own `__proto__` key
 * (possible from JSON text) takes the spread, which defines that key instead of setting the
 * copy's prototype.
 */
export function withFields<T extends object, U extends object>(record: T, fields: U): Omit<T, keyof U> & U {
  if (Object.hasOwn(record, "__proto__") || Object.hasOwn(fields, "__proto__")) return { ...record, ...fields };
  return Object.assign({}, record, fields);
}
