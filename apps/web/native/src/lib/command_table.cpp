/*
 * Builds the list of commands the dispatcher serves. Each row gives a command's name, the shared
 * states it takes, its named arguments with their kinds, whether it runs on the main thread or as
 * a task, and its handler. Argument names are the JSON keys of the call, such as `relayUrl` and
 * `connectionId`. Each row names only the states its handler takes by type from the registry.
 */
#include "account/account_commands.h"
#include "account/account_delete.h"
#include "account/sign_in.h"
#include "bank/bank_commands.h"
#include "lib/dispatcher.h"
#include "lib/summary_commands.h"
#include "vault/commands.h"
#include "vault/erase.h"
#include "vault/export.h"

namespace tb {

// Rows are added by each subsystem as its commands are built, in the order of the command list.
CommandTable build_command_table() {
  using enum StateParam;
  using enum ArgKind;
  // The table is built fresh on each call and returned by value.
  CommandTable table;
  // The status takes both Vault and Account, because it reports on the store and the account.
  table.push_back({"app_status", {Vault, Account}, {}, CommandRuns::Main, app_status_command});
  table.push_back({"profile_save", {Vault}, {{"name", Text}}, CommandRuns::Main, profile_save_command});
  table.push_back({"lock", {Vault}, {}, CommandRuns::Main, lock_command});
  table.push_back({"unlock", {Vault}, {{"passcode", Text}}, CommandRuns::Main, unlock_command});
  // OptionalText lets the passcode be absent.
  table.push_back({"passcode_set", {Vault}, {{"passcode", OptionalText}}, CommandRuns::Main, passcode_set_command});
  table.push_back({"records_all", {Vault}, {{"resource", Text}}, CommandRuns::Main, records_all_command});
  table.push_back(
      {"records_put", {Vault}, {{"resource", Text}, {"records", Records}}, CommandRuns::Main, records_put_command});
  table.push_back(
      {"records_delete", {Vault}, {{"resource", Text}, {"id", Text}}, CommandRuns::Main, records_delete_command});
  // Erasing everything takes all four states, because it touches the store, the bank, the account
  // and the data folder. It runs as a task, off the main thread.
  table.push_back({"erase_all_data", {Vault, Bank, Account, Dir}, {}, CommandRuns::Task, erase_all_data_command});
  table.push_back(
      {"export_save", {Vault}, {{"name", Text}, {"content", Text}}, CommandRuns::Main, export_save_command});
  // Every account-service row runs as a task. These commands make network requests, and states.h
  // keeps no mutex across such waits.
  table.push_back({"account_sign_up", {Account}, {{"name", Text}, {"email", Text}, {"password", Text}},
                   CommandRuns::Task, run_account_sign_up});
  table.push_back({"account_confirm", {Account}, {{"email", Text}, {"code", Text}}, CommandRuns::Task,
                   run_account_confirm});
  table.push_back({"account_resend_code", {Account}, {{"email", Text}}, CommandRuns::Task, run_account_resend_code});
  table.push_back({"account_forgot_password", {Account}, {{"email", Text}}, CommandRuns::Task,
                   run_account_forgot_password});
  table.push_back({"account_reset_password", {Account}, {{"email", Text}, {"code", Text}, {"password", Text}},
                   CommandRuns::Task, run_account_reset_password});
  // Sign-in is the only account row besides the status that also takes the Vault.
  table.push_back({"account_sign_in", {Vault, Account}, {{"email", Text}, {"password", Text}}, CommandRuns::Task,
                   run_account_sign_in});
  table.push_back({"account_sign_out", {Account}, {}, CommandRuns::Task, run_account_sign_out});
  // Account deletion takes the same four states as erase_all_data.
  table.push_back({"account_delete", {Vault, Bank, Account, Dir}, {}, CommandRuns::Task, account_delete_command});
  // Every bank row takes Vault and Bank. Reading or setting the config runs on the main thread.
  table.push_back({"bank_config", {Vault, Bank}, {}, CommandRuns::Main, bank_config});
  table.push_back({"bank_config_set", {Vault, Bank}, {{"relayUrl", Text}}, CommandRuns::Main, bank_config_set});
  table.push_back({"bank_connections", {Vault, Bank}, {}, CommandRuns::Main, bank_connections});
  table.push_back(
      {"bank_link_start", {Vault, Bank}, {{"connectionId", OptionalText}}, CommandRuns::Task, bank_link_start});
  table.push_back({"bank_link_poll", {Vault, Bank}, {{"linkToken", Text}, {"connectionId", OptionalText}},
                   CommandRuns::Task, bank_link_poll});
  // Sync runs as a task, but bank_commit runs on the main thread and takes an optional cursor.
  table.push_back({"bank_sync", {Vault, Bank}, {{"connectionId", Text}}, CommandRuns::Task, bank_sync});
  table.push_back({"bank_commit", {Vault, Bank}, {{"connectionId", Text}, {"cursor", OptionalText}},
                   CommandRuns::Main, bank_commit});
  table.push_back({"bank_disconnect", {Vault, Bank}, {{"connectionId", Text}}, CommandRuns::Task, bank_disconnect});
  // The ai_share rows take Dir. Only ai_share_set also takes the Vault.
  table.push_back({"ai_share_status", {Dir}, {}, CommandRuns::Main, ai_share_status_command});
  table.push_back({"ai_share_set", {Vault, Dir}, {{"summary", Text}}, CommandRuns::Main, ai_share_set_command});
  table.push_back({"ai_share_clear", {Dir}, {}, CommandRuns::Main, ai_share_clear_command});
  return table;
}

}  // namespace tb
