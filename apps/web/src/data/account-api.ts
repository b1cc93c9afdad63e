// The account commands. Results are not read: the screens reload the status instead.
import { callCommand } from "./command";
import type { CommandArgsParam, CommandName } from "./commands";
import { recordCache } from "./record-store";

const run = async <C extends CommandName>(command: C, ...args: CommandArgsParam<C>) => {
  await callCommand(command, ...args);
};

export const accountApi = {
  signUp: (name: string, email: string, password: string) => run("account_sign_up", { name, email, password }),
  confirm: (email: string, code: string) => run("account_confirm", { email, code }),
  resendCode: (email: string) => run("account_resend_code", { email }),
  // Signed in, the data may be another's than the page last read.
  signIn: (email: string, password: string) => run("account_sign_in", { email, password }).finally(() => recordCache.forgetAll()),
  forgotPassword: (email: string) => run("account_forgot_password", { email }),
  resetPassword: (email: string, code: string, password: string) => run("account_reset_password", { email, code, password }),
  // Signed out or deleted, the records kept in the page go too.
  signOut: () => run("account_sign_out").finally(() => recordCache.forgetAll()),
  delete: () => run("account_delete").finally(() => recordCache.forgetAll()),
};
