#pragma once
// Deleting the user's account: the bank items at the relay and here, the account at the service,
// the sign-in and the local data.

#include "account/account_state.h"
#include "bank/bank_state.h"
#include "core/dispatcher.h"
#include "core/result.h"
#include "platform/folders.h"
#include "vault/vault_state.h"

namespace tb {

// Runs the steps in order; the first failure ends it and the steps already done stay done.
[[nodiscard]] Result<void> account_delete(VaultState& vault, BankState& bank, AccountState& account, DirState& dir);
[[nodiscard]] Result<JsonText> account_delete_command(const CommandInput& input);

}  // namespace tb
