#pragma once
// Emptying the store in whatever state it is in.

#include "lib/dispatcher.h"
#include "lib/result.h"
#include "lib/states.h"

namespace tb {

// An open store (locked or not) loses every record and setting; a store that is not open has its
// file set aside as `tallybrook.unreadable-<seconds>.db`, its key entry deleted and a new, empty
// store made. The passcode lock is reset either way.
[[nodiscard]] Result<void> erase_store(VaultState& vault);

// The file name a store that cannot be read is set aside under; `attempt` 1 is the plain name and
// later attempts add "-<attempt>", so an earlier aside file of the same second is never replaced.
[[nodiscard]] std::string aside_file_name(long long unix_seconds, int attempt);

// The `erase_all_data` command: removes the shared summary, every bank connection (at the relay
// too) when the data is unlocked, erases the store, then records the signed-in account as the
// owner of the empty store.
[[nodiscard]] Result<void> erase_all_data(VaultState& vault, BankState& bank, AccountState& account, DirState& dir);
[[nodiscard]] Result<JsonText> erase_all_data_command(const CommandInput& input);

}  // namespace tb
