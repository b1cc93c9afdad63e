// A stand-in for the native side in component tests: the commands the gate and the start screens
// call, with the account service, the passcode lockout and the store kept in memory. Its commands
// are typed from the page's command table, so it answers no command and reads no argument that
// the native side does not have.
import { configure } from "@testing-library/react";
import type { BridgeRejection } from "../data/bridge";
import type { CommandArgs, CommandName, CommandResult } from "../data/commands";
import type { AppStatus } from "../data/status";

interface Account {
  name: string;
  password: string;
  confirmed: boolean;
}

export interface FakeNative {
  state: {
    ready: boolean;
    problem: string | null;
    server: boolean;
    profile: { name: string } | null;
    passcode: string | null;
    locked: boolean;
    wrongTries: number;
    signedIn: string | null;
    accounts: Map<string, Account>;
  };
  /** The commands called, in order. */
  calls: CommandName[];
  /** The bridge's side of a call: the page's bridge client passes any name, and an unknown one is refused. */
  invoke: (name: string, args?: Record<string, unknown>) => Promise<unknown>;
}

/** What the stand-in does for each command it has, as the command table types it. */
type Handlers = { [C in CommandName]?: (args: CommandArgs<C>) => CommandResult<C> };

const fail = (code: string, message: string, retryInSeconds?: number): never => {
  const rejection: BridgeRejection = { kind: "error", error: { code, message, ...(retryInSeconds ? { retryInSeconds } : {}) } };
  throw rejection;
};

export function fakeNative(): FakeNative {
  const state: FakeNative["state"] = {
    ready: true, problem: null, server: true, profile: null, passcode: null, locked: false, wrongTries: 0,
    signedIn: null, accounts: new Map(),
  };
  const calls: CommandName[] = [];

  const status = (): AppStatus => {
    const account = state.signedIn ? state.accounts.get(state.signedIn) : undefined;
    return {
      ready: state.ready,
      problem: state.problem,
      profile: state.ready ? state.profile : null,
      hasPasscode: state.ready && state.passcode !== null,
      locked: !state.ready || (state.passcode !== null && state.locked),
      account: state.signedIn && account ? { id: "sub-1", email: state.signedIn, name: account.name } : null,
      server: state.server,
    };
  };

  const handlers: Handlers = {
    app_status: () => status(),
    account_sign_up: ({ name, email, password }) => {
      if (state.accounts.has(email!)) fail("exists", "An account with this email already exists. Sign in instead.");
      state.accounts.set(email!, { name: name!, password: password!, confirmed: false });
      return null;
    },
    account_confirm: ({ email, code }) => {
      const account = state.accounts.get(email!);
      if (!account || code !== "123456") fail("code_mismatch", "That code isn't right.");
      account!.confirmed = true;
      return null;
    },
    account_resend_code: () => null,
    account_sign_in: ({ email, password }) => {
      const account = state.accounts.get(email!);
      if (!account || account.password !== password) fail("wrong_password", "Wrong email or password.");
      if (!account!.confirmed) fail("unconfirmed", "Confirm your email first.");
      state.signedIn = email;
      return { id: "sub-1", email, name: account!.name };
    },
    unlock: ({ passcode }) => {
      if (passcode !== state.passcode) {
        state.wrongTries += 1;
        fail("wrong_passcode", "Wrong passcode", state.wrongTries >= 5 ? 30 : undefined);
      }
      state.wrongTries = 0;
      state.locked = false;
      return null;
    },
    lock: () => {
      state.locked = true;
      return null;
    },
    passcode_set: ({ passcode }) => {
      state.passcode = passcode!;
      state.locked = false;
      return null;
    },
    profile_save: ({ name }) => {
      state.profile = { name: name!.trim() };
      return null;
    },
    erase_all_data: () => {
      state.profile = null;
      state.passcode = null;
      state.locked = false;
      return null;
    },
  };

  return {
    state,
    calls,
    invoke: async (name, args = {}) => {
      const handler = (handlers as Record<string, ((given: Record<string, unknown>) => unknown) | undefined>)[name];
      if (!handler) {
        const refusal: BridgeRejection = { kind: "refused", text: `unknown command ${name}` };
        throw refusal;
      }
      calls.push(name as CommandName);
      return handler(args);
    },
  };
}

/** What jsdom lacks and the page uses; and patience for a loaded machine. */
export function stubBrowser(): void {
  configure({ asyncUtilTimeout: 5000 });
  window.matchMedia ??= ((query: string) => ({
    matches: false, media: query, addEventListener() {}, removeEventListener() {}, addListener() {}, removeListener() {},
    onchange: null, dispatchEvent: () => false,
  })) as unknown as typeof window.matchMedia;
  window.scrollTo = () => {};
  Element.prototype.scrollIntoView ??= function scrollIntoView() {};
  dropScrollbarRules();
}

let watchingSheets = false;

/**
 * The headless kit adds a style sheet that hides scroll bars, with a vendor pseudo-element rule
 * that jsdom's selector engine fails on inside every computed style; with it, each role query
 * crawls. jsdom draws no scroll bars, so the test page leaves those rules out.
 */
function dropScrollbarRules(): void {
  if (watchingSheets || typeof MutationObserver === "undefined") return;
  watchingSheets = true;
  const prune = () => {
    for (const sheet of [...document.styleSheets]) {
      for (let i = sheet.cssRules.length - 1; i >= 0; i--) {
        if (/scrollbar/.test((sheet.cssRules[i] as CSSStyleRule).selectorText ?? "")) sheet.deleteRule(i);
      }
    }
  };
  new MutationObserver(prune).observe(document.head, { childList: true, subtree: true, characterData: true });
}
