#include "lib/dispatcher.h"
#include "vault/commands.h"

namespace tb {

// Rows are added by each subsystem as its commands are built, in the order of the command list.
CommandTable build_command_table() {
  using enum StateParam;
  using enum ArgKind;
  CommandTable table;
  table.push_back({"app_status", {Vault, Account}, {}, CommandRuns::Main, app_status_command});
  table.push_back({"profile_save", {Vault}, {{"name", Text}}, CommandRuns::Main, profile_save_command});
  table.push_back({"lock", {Vault}, {}, CommandRuns::Main, lock_command});
  table.push_back({"unlock", {Vault}, {{"passcode", Text}}, CommandRuns::Main, unlock_command});
  table.push_back({"passcode_set", {Vault}, {{"passcode", OptionalText}}, CommandRuns::Main, passcode_set_command});
  table.push_back({"records_all", {Vault}, {{"resource", Text}}, CommandRuns::Main, records_all_command});
  table.push_back(
      {"records_put", {Vault}, {{"resource", Text}, {"records", Array}}, CommandRuns::Main, records_put_command});
  table.push_back(
      {"records_delete", {Vault}, {{"resource", Text}, {"id", Text}}, CommandRuns::Main, records_delete_command});
  return table;
}

}  // namespace tb
