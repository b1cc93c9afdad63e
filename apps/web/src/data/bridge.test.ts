import { gzipSync } from "node:zlib";
import { afterEach, describe, expect, it, vi } from "vitest";
import { invoke } from "./bridge";

// The bridge's HTTP form answering each call with `reply`, gzip-compressed when `packed`; the
// headers of every request are kept.
function stubBridge(reply: string, packed: boolean) {
  const asked: { name: string; headers: Record<string, string> }[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: { headers: Record<string, string> }) => {
      asked.push({ name: decodeURIComponent(url.split("/").pop()!), headers: init.headers });
      if (!packed) return new Response(reply);
      return new Response(gzipSync(Buffer.from(reply)), { headers: { "Tallybrook-Content-Encoding": "gzip" } });
    }),
  );
  return asked;
}

afterEach(() => vi.unstubAllGlobals());

describe("the large read over the bridge", () => {
  const records = Array.from({ length: 3000 }, (_, i) => ({ id: `t${i}`, merchant: "Café “Zoë” 日本", amount: -i - 1 }));

  it.each([
    ["compressed", true],
    ["as it is", false],
  ])("reads an answer sent %s to the same records", async (_, packed) => {
    const asked = stubBridge(`R${JSON.stringify(records)}`, packed);
    await expect(invoke("records_all", { resource: "transactions" })).resolves.toEqual(records);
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
