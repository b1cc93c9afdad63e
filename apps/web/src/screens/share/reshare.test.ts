// Tests of sending the summary again when it changed while sharing is on.
import { describe, expect, it, vi } from "vitest";
import { sendWhenChanged } from "./reshare";
import type { AiShareStatus } from "../../components/share/share-api";

const summaryText = (generatedAt: string, spending: number) =>
  JSON.stringify({ kind: "tallybrook-summary", version: 1, generatedAt, overview: { averageMonthlySpending: spending } });

function files() {
  let updatedAt = 100;
  const status = (): AiShareStatus => ({ enabled: true, updatedAt, options: null, command: "tallybrook" });
  const api = {
    status: vi.fn(async () => status()),
    set: vi.fn(async (_text: string) => {
      updatedAt += 1;
      return status();
    }),
  };
  return { api, rewrittenElsewhere: () => (updatedAt += 10) };
}

describe("the re-share's sending", () => {
  it.each([
    ["the same content built later", [summaryText("2025-06-01T10:00:00.000Z", 4000), summaryText("2025-06-01T10:05:00.000Z", 4000)], 1],
    ["changed content", [summaryText("2025-06-01T10:00:00.000Z", 4000), summaryText("2025-06-01T10:05:00.000Z", 4100)], 2],
  ])("sends %s as often as it differs", async (_name, texts, sends) => {
    const { api } = files();
    const send = sendWhenChanged(api);
    for (const text of texts) {
      await send.status();
      await send.set(text);
    }
    expect(api.set).toHaveBeenCalledTimes(sends);
  });

  it("sends the same content again when the file was written by someone else meanwhile", async () => {
    const { api, rewrittenElsewhere } = files();
    const send = sendWhenChanged(api);
    const text = summaryText("2025-06-01T10:00:00.000Z", 4000);
    await send.status();
    await send.set(text);
    rewrittenElsewhere();
    await send.status();
    await send.set(text);
    expect(api.set).toHaveBeenCalledTimes(2);
  });
});
