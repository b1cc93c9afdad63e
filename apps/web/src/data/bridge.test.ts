// Tests of the bridge client's large reads: an answer read the same whether it came packed or not.
import { gzipSync } from "node:zlib";
import { afterEach, describe, expect, it, vi } from "vitest";
import { invoke } from "./bridge";

// How an answer crosses: as it is, as one gzip member, or as two members one after the other,
// whose trailer names only the second one's length.
type Packing = "none" | "gzip" | "two members";

function packed(reply: string, packing: Packing): Uint8Array<ArrayBuffer> {
  if (packing === "gzip") return new Uint8Array(gzipSync(Buffer.from(reply)));
  const half = Math.floor(reply.length / 2);
  return new Uint8Array(Buffer.concat([gzipSync(Buffer.from(reply.slice(0, half))), gzipSync(Buffer.from(reply.slice(half)))]));
}

// The bridge's HTTP form answering each call with `reply`, packed as `packing` says; the
// headers of every request are kept.
function stubBridge(reply: string, packing: Packing | boolean) {
  const packs: Packing = packing === true ? "gzip" : packing === false ? "none" : packing;
  const asked: { name: string; headers: Record<string, string> }[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: { headers: Record<string, string> }) => {
      asked.push({ name: decodeURIComponent(url.split("/").pop()!), headers: init.headers });
      if (packs === "none") return new Response(reply);
      return new Response(packed(reply, packs), { headers: { "Tallybrook-Content-Encoding": "gzip" } });
    }),
  );
  return asked;
}

afterEach(() => vi.unstubAllGlobals());

describe("the large read over the bridge", () => {
  const records = Array.from({ length: 3000 }, (_, i) => ({ id: `t${i}`, merchant: "Café “Zoë” 日本", amount: -i - 1 }));
  // Packed to far more than one piece that the page opens at a time, with characters of every
  // UTF-8 length, some of them across the pieces' edges.
  const many = Array.from({ length: 40000 }, (_, i) => ({ id: `t${i}`, note: `${(i * 7919).toString(36)} é “${i % 97}” 日本 😀`, amount: i }));

  it.each([
    ["compressed", records, "gzip"],
    ["as it is", records, "none"],
    ["compressed, in more than one piece", many, "gzip"],
    ["compressed as two members", many, "two members"],
  ] as const)("reads an answer sent %s to the same records", async (_, sent, packing) => {
    const asked = stubBridge(`R${JSON.stringify(sent)}`, packing);
    await expect(invoke("records_all", { resource: "transactions" })).resolves.toEqual(sent);
    expect(asked[0]?.headers["Tallybrook-Accept-Encoding"]).toBe("gzip");
  });

  it("rejects with the command error object that came compressed", async () => {
    stubBridge('E{"code":"locked","message":"Tallybrook is locked"}', true);
    await expect(invoke("records_all", { resource: "transactions" })).rejects.toEqual({
      kind: "error",
      error: { code: "locked", message: "Tallybrook is locked" },
    });
  });

  it("asks for a compressed answer for the large read only", async () => {
    const asked = stubBridge("R1", false);
    await invoke("records_put", { resource: "transactions", records: [] });
    expect(asked[0]?.headers["Tallybrook-Accept-Encoding"]).toBeUndefined();
  });
});

describe("the arguments' text", () => {
  const high = String.fromCharCode(0xd83d);
  const low = String.fromCharCode(0xde00);
  it.each([
    ["a lone high surrogate", `note ${high}`, "note \ufffd"],
    ["a lone low surrogate", `${low}x`, "\ufffdx"],
    ["two high ones in a row", `${high}${high}`, "\ufffd\ufffd"],
    ["the halves the wrong way round", `${low}${high}`, "\ufffd\ufffd"],
    ["a whole character stays", "😀 Zoë 日本", "😀 Zoë 日本"],
    ["an escaped backslash before text that reads like an escape", "C:\\ud800\\", "C:\\ud800\\"],
    ["a backslash right before a lone surrogate", `\\${high}`, "\\\ufffd"],
  ])("%s", async (_label, note, sent) => {
    const posted: string[] = [];
    vi.stubGlobal("fetch", vi.fn(async (_url: string, init: { body: string }) => {
      posted.push(init.body);
      return new Response("R1");
    }));
    await invoke("records_put", { resource: "transactions", records: [{ id: "t1", note, [note]: 1 }] });
    // Each half of a character made U+FFFD, in keys too, and nothing else changed.
    expect(JSON.parse(posted[0]!)).toEqual({ resource: "transactions", records: [{ id: "t1", note: sent, [sent]: 1 }] });
  });
});
