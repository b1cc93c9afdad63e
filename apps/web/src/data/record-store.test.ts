// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { recordsWrittenEvent } from "./bridge";
import { rawStore, recordCache } from "./record-store";

// The page's store over a stand-in for the bridge's HTTP form, counting the reads.
function stubBridge() {
  const reads: string[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: { body: string }) => {
      const name = decodeURIComponent(url.split("/").pop()!);
      if (name === "records_all") reads.push(JSON.parse(init.body).resource);
      return { text: async () => (name === "records_all" ? 'R[{"id":"a1"}]' : "R1") };
    }),
  );
  return reads;
}

afterEach(() => {
  vi.unstubAllGlobals();
  recordCache.forgetAll();
});

describe("the page's record store", () => {
  it("reads again what another client of the bridge wrote, and only that", async () => {
    const reads = stubBridge();
    await rawStore.all("accounts");
    await rawStore.all("transactions");
    const written = (resource: string | null) => window.dispatchEvent(new CustomEvent(recordsWrittenEvent, { detail: { resource } }));

    written("accounts");
    await rawStore.all("accounts");
    await rawStore.all("transactions");
    expect(reads).toEqual(["accounts", "transactions", "accounts"]);

    written(null);
    await rawStore.all("transactions");
    expect(reads).toEqual(["accounts", "transactions", "accounts", "transactions"]);
  });

  it("applies its own writes, which the bridge announces too, without reading again", async () => {
    const reads = stubBridge();
    await rawStore.all("accounts");
    await rawStore.put("accounts", [{ id: "a2", name: "Savings" }]);
    expect((await rawStore.all("accounts")).map((a) => a.id)).toEqual(["a1", "a2"]);
    expect(reads).toEqual(["accounts"]);
  });
});
