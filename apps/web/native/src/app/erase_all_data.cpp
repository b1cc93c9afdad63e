// Erasing all data: its steps in order, and its command.

#include "app/erase_all_data.h"

#include "account/account_info.h"
#include "account/sign_in.h"
#include "bank/bank_commands.h"
#include "bank/connection.h"
#include "summary/summary_commands.h"
#include "vault/erase.h"
#include "vault/store.h"

namespace tb {

Result<void> erase_all_data(VaultState& vault, BankState& bank, AccountState& account, DirState& dir) {
  if (auto removed = remove_summary_file(dir.path); !removed) return fail(std::move(removed.error()));

  // Bank items are only removed while the data is unlocked; a locked or closed store skips them.
  if (auto handle = require_unlocked(vault)) {
    auto connections = load_connections(**handle);
    if (!connections) return fail(std::move(connections.error()));
    for (const Connection& connection : *connections) {
      if (auto gone = remove_connection(bank, **handle, connection.id); !gone) return fail(std::move(gone.error()));
    }
  }

  if (auto erased = erase_store(vault); !erased) return fail(std::move(erased.error()));

  if (auto owner = load_account_info(*account.keys)) {
    if (auto recorded = check_data_owner(vault, owner->id); !recorded) return fail(std::move(recorded.error()));
  }
  return {};
}

Result<JsonText> erase_all_data_command(const CommandInput& input) {
  return null_result(erase_all_data(input.state<VaultState>(), input.state<BankState>(), input.state<AccountState>(),
                                    input.state<DirState>()));
}

}  // namespace tb
