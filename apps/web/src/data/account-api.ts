// The account commands. Results are not read: the screens reload the status instead. The record
// cache drops what it holds on a sign-in, a sign-out and a delete, as their rows say.
import { callCommand } from "./command";
import type { CommandArgsParam, CommandName } from "./commands";

const run = async <C extends CommandName>(command: C, ...args: CommandArgsParam<C>) => {
  await callCommand(command, ...args);
};

export const accountApi = {
  signUp: (name: string, email: string, password: string) => run("account_sign_up", { name, email, password }),
  confirm: (email: string, code: string) => run("account_confirm", { email, code }),
  resendCode: (email: string) => run("account_resend_code", { email }),
  signIn: (email: string, password: string) => run("account_sign_in", { email, password }),
  forgotPassword: (email: string) => run("account_forgot_password", { email }),
  resetPassword: (email: string, code: string, password: string) => run("account_reset_password", { email, code, password }),
  signOut: () => run("account_sign_out"),
  delete: () => run("account_delete"),
};
