// Tests of the command client: results, failures as `CommandError`, `signed-out`, and the types that
// keep calls and test doubles to the command table.
import { afterEach, describe, expect, it, vi } from "vitest";
import { stubBridge } from "../test/bridge-replies";
import { fakeNative } from "../test/fake-native";

const invoke = vi.fn();
vi.mock("./bridge", () => ({ invoke: (...args: unknown[]) => invoke(...args) }));

const { callCommand, CommandError } = await import("./command");
const { sessionEvents } = await import("./events");

afterEach(() => invoke.mockReset());

describe("callCommand", () => {
  it("passes the name and an empty argument object when none is given, and returns the result", async () => {
    invoke.mockResolvedValueOnce({ ready: true });
    await expect(callCommand("app_status")).resolves.toEqual({ ready: true });
    expect(invoke).toHaveBeenCalledWith("app_status", {});
  });

  it.each([
    ["a bridge refusal becomes code error with its text", { kind: "refused", text: "unknown command: nope" },
      { message: "unknown command: nope", code: "error", retryInSeconds: undefined }],
    ["a native error keeps its message and code", { kind: "error", error: { code: "locked", message: "Tallybrook is locked" } },
      { message: "Tallybrook is locked", code: "locked", retryInSeconds: undefined }],
    ["wrong_passcode carries the seconds to wait", { kind: "error", error: { code: "wrong_passcode", message: "Wrong passcode", retryInSeconds: 30 } },
      { message: "Wrong passcode", code: "wrong_passcode", retryInSeconds: 30 }],
    ["an error object without message or code gets the defaults", { kind: "error", error: {} },
      { message: "Something went wrong.", code: "error", retryInSeconds: undefined }],
    ["a bare text rejection is a refusal too", "missing argument: name",
      { message: "missing argument: name", code: "error", retryInSeconds: undefined }],
  ])("%s", async (_label, rejection, expected) => {
    invoke.mockRejectedValueOnce(rejection);
    const error = await callCommand("lock").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(CommandError);
    expect({ message: (error as InstanceType<typeof CommandError>).message, code: (error as InstanceType<typeof CommandError>).code, retryInSeconds: (error as InstanceType<typeof CommandError>).retryInSeconds }).toEqual(expected);
  });

  // The bridge's text names the command and where its reader stopped in the arguments: not a
  // sentence for the person whose change it was.
  it.each([
    ["records_put", () => callCommand("records_put", { resource: "transactions", records: [] }),
      { kind: "refused", text: "invalid args for command `records_put`: parse error at line 1, column 335" }],
    ["records_delete", () => callCommand("records_delete", { resource: "transactions", id: "t1" }), "missing argument: id"],
  ])("a refused %s says the change couldn’t be saved", async (_command, write, rejection) => {
    invoke.mockRejectedValueOnce(rejection);
    const error = await write().catch((e: unknown) => e);
    expect(error).toMatchObject({ message: "Your change couldn’t be saved.", code: "error" });
  });

  it("keeps the native side's own message for a write that failed", async () => {
    invoke.mockRejectedValueOnce({ kind: "error", error: { code: "invalid", message: "Every record needs an id" } });
    const error = await callCommand("records_put", { resource: "transactions", records: [] }).catch((e: unknown) => e);
    expect(error).toMatchObject({ message: "Every record needs an id", code: "invalid" });
  });

  it("fires signed-out exactly once, before the error reaches the caller", async () => {
    const order: string[] = [];
    const listener = () => order.push("signed-out");
    sessionEvents.addEventListener("signed-out", listener);
    invoke.mockRejectedValueOnce({ kind: "error", error: { code: "signed_out", message: "Sign in again." } });
    await callCommand("bank_sync", { connectionId: "c1" }).catch((e: InstanceType<typeof CommandError>) => order.push(`${e.code}: ${e.message}`));
    sessionEvents.removeEventListener("signed-out", listener);
    expect(order).toEqual(["signed-out", "signed_out: Sign in again."]);
  });
});

describe("the command table's types", () => {
  // The typecheck is the test: each marked call must fail to compile. At run time the calls go to
  // the mocked bridge and their failures are dropped.
  it("refuses a missing or wrong argument and a result read as the wrong type", async () => {
    invoke.mockResolvedValue(null);
    const calls = [
      // @ts-expect-error `unlock` needs its passcode.
      callCommand("unlock"),
      // @ts-expect-error `unlock` takes no `code`.
      callCommand("unlock", { code: "1234" }),
      // @ts-expect-error `records_delete` takes the id as text.
      callCommand("records_delete", { resource: "accounts", id: 7 }),
      // @ts-expect-error `app_status` takes no arguments.
      callCommand("app_status", { id: "x" }),
      // @ts-expect-error the options come after the arguments.
      callCommand("lock", { signsOut: false }),
      // @ts-expect-error no such command.
      callCommand("records_clear"),
    ];
    // @ts-expect-error `app_status` answers the status, not text.
    const status: string = await callCommand("app_status");
    // @ts-expect-error `records_put` answers the number written.
    const written: boolean = await callCommand("records_put", { resource: "accounts", records: [] });
    await Promise.allSettled(calls);
    expect([status, written]).toEqual([null, null]);
  });

  it("keeps the test doubles of the native side to the table's commands and arguments", () => {
    // @ts-expect-error no such command.
    const bridge = stubBridge({ records_clear: "Rnull" });
    // @ts-expect-error `unlock` takes no `code`.
    bridge.replies.unlock = (args) => String(args.code);
    // @ts-expect-error `unlock` takes no `code`.
    expect(bridge.argsOf("unlock")?.code).toBeUndefined();
    // @ts-expect-error no such command.
    expect(fakeNative().calls.includes("records_clear")).toBe(false);
    vi.unstubAllGlobals();
  });
});
