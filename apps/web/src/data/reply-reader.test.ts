// Tests of reading a command's reply as its bytes arrive, in pieces of every size.
import { describe, expect, it } from "vitest";
import { ReplyReader } from "./reply-reader";

// The reply's bytes fed to a reader in pieces of `size` bytes (0: in one piece), cut into runs
// as soon as a piece allows it, so that small replies are cut too.
function read(reply: string, size: number) {
  const bytes = new TextEncoder().encode(reply);
  const reader = new ReplyReader({ runBytes: 1 });
  const step = size || bytes.length || 1;
  for (let at = 0; at < bytes.length; at += step) reader.push(bytes.subarray(at, at + step));
  return reader.end();
}

// What the bridge makes of a reply: the result once read, or the reply's text, whose result is
// parsed whole (an error and a refusal stay text).
const settled = (reply: string | { result: unknown }) => {
  if (typeof reply !== "string") return { result: reply.result };
  return reply.startsWith("R") ? { result: reply === "R" ? null : JSON.parse(reply.slice(1)) } : reply;
};

const sizes = [0, 1, 3, 17, 64, 4096];

describe("a reply read as its bytes arrive", () => {
  const records = Array.from({ length: 600 }, (_, i) => ({
    id: `t${i}`,
    merchant: ["Café “Zoë” 日本 😀", "FITLOOP GYM", 'say "},{" here', "back\\slash\\", "ends in },{"][i % 5],
    amount: -i * 7,
    excluded: i % 5 === 0,
    note: i % 3 === 0 ? null : `${i} é`,
  }));
  const nested = [{ id: "a", tags: [{ k: 1 }, { k: 2 }], more: { deep: [{ x: "},{\"" }, {}] } }, { id: "b", tags: [] }];

  it.each([
    ["records with texts that hold the cut's bytes, quotes, backslashes and every UTF-8 length", `R${JSON.stringify(records)}`],
    ["records with objects in arrays inside them", `R${JSON.stringify(nested)}`],
    ["an empty array", "R[]"],
    ["an empty array with spaces", "R [ \n ] \n"],
    ["an array of numbers and texts", 'R[1,"two",[3],{"four":4}]'],
    ["an object", 'R{"resource":"transactions","records":[{"a":1},{"b":2}]}'],
    ["a number", "R42"],
    ["nothing", "R"],
    ["an error", 'E{"code":"locked","message":"Tallybrook is locked"}'],
    ["a refusal", "Tunknown command: records_every"],
  ])("reads %s as the whole text reads", (_, reply) => {
    for (const size of sizes) expect(settled(read(reply, size)), `in pieces of ${size}`).toEqual(settled(reply));
  });

  it("keeps a key that names the prototype as the record's own", () => {
    const reply = 'R[{"id":"a","__proto__":"x"},{"id":"b","__proto__":"x"}]';
    for (const size of sizes) {
      const { result } = read(reply, size) as { result: Record<string, unknown>[] };
      expect(result.map((record) => Object.getPrototypeOf(record))).toEqual([Object.prototype, Object.prototype]);
      expect(result.map((record) => Object.getOwnPropertyDescriptor(record, "__proto__")?.value)).toEqual(["x", "x"]);
    }
  });

  it.each([
    ["a comma at the end", 'R[{"id":"a"},{"id":"b"},]'],
    ["a comma at the start", 'R[,{"id":"a"}]'],
    ["no end", 'R[{"id":"a"},{"id":"b"}'],
    ["something after the end", 'R[{"id":"a"},{"id":"b"}]x'],
    ["a broken record after a whole one", 'R[{"id":"a"},{"id":}]'],
    ["a second array", "R[1],[2]"],
  ])("fails as the whole text fails on %s", (_, reply) => {
    expect(() => JSON.parse(reply.slice(1))).toThrow(SyntaxError);
    for (const size of sizes) expect(() => settled(read(reply, size)), `in pieces of ${size}`).toThrow(SyntaxError);
  });
});
