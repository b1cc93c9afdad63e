#include "lib/dispatcher.h"

#include "account/account_commands.h"

namespace tb {

// Rows are added by each subsystem as its commands are built, in the order of the command list.
CommandTable build_command_table() {
  using enum StateParam;
  using enum ArgKind;
  CommandTable table;
  table.push_back({"account_sign_up", {Account}, {{"name", Text}, {"email", Text}, {"password", Text}},
                   CommandRuns::Task, run_account_sign_up});
  table.push_back({"account_confirm", {Account}, {{"email", Text}, {"code", Text}}, CommandRuns::Task,
                   run_account_confirm});
  table.push_back({"account_resend_code", {Account}, {{"email", Text}}, CommandRuns::Task, run_account_resend_code});
  table.push_back({"account_forgot_password", {Account}, {{"email", Text}}, CommandRuns::Task,
                   run_account_forgot_password});
  table.push_back({"account_reset_password", {Account}, {{"email", Text}, {"code", Text}, {"password", Text}},
                   CommandRuns::Task, run_account_reset_password});
  table.push_back({"account_sign_out", {Account}, {}, CommandRuns::Task, run_account_sign_out});
  return table;
}

}  // namespace tb
