#pragma once
// Erasing all data: the shared summary, the bank connections and the store.

#include "account/account_state.h"
#include "bank/bank_state.h"
#include "core/dispatcher.h"
#include "core/result.h"
#include "platform/folders.h"
#include "vault/vault_state.h"

namespace tb {

// The `erase_all_data` command: removes the shared summary, every bank connection (at the relay
// too) when the data is unlocked, erases the store, then records the signed-in account as the
// owner of the empty store.
[[nodiscard]] Result<void> erase_all_data(VaultState& vault, BankState& bank, AccountState& account, DirState& dir);
[[nodiscard]] Result<JsonText> erase_all_data_command(const CommandInput& input);

}  // namespace tb
