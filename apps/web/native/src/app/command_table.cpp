// The whole command table: each subsystem's rows and the rows of the commands that span them.

#include "app/command_table.h"

#include "account/account_commands.h"
#include "app/account_delete.h"
#include "app/app_status.h"
#include "app/erase_all_data.h"
#include "bank/bank_commands.h"
#include "summary/summary_commands.h"
#include "vault/commands.h"

namespace tb {

// Each subsystem adds its own rows; the commands that span subsystems are added here.
CommandTable build_command_table() {
  constexpr StateParam vault = VaultState::kParam;
  constexpr StateParam bank = BankState::kParam;
  constexpr StateParam account = AccountState::kParam;
  constexpr StateParam dir = DirState::kParam;
  CommandTable table;
  table.push_back({"app_status", {vault, account}, {}, CommandRuns::Main, app_status_command});
  add_vault_commands(table);
  table.push_back({"erase_all_data",
                   {vault, bank, account, dir},
                   {},
                   CommandRuns::Task,
                   erase_all_data_command,
                   RecordUse::Writes});
  add_account_commands(table);
  table.push_back({"account_delete",
                   {vault, bank, account, dir},
                   {},
                   CommandRuns::Task,
                   account_delete_command,
                   RecordUse::Writes});
  add_bank_commands(table);
  add_summary_commands(table);
  return table;
}

}  // namespace tb
