#pragma once
// Emptying the store in whatever state it is in.

#include <string>

#include "core/result.h"
#include "vault/vault_state.h"

namespace tb {

// An open store (locked or not) loses every record and setting; a store that is not open has its
// file set aside as `tallybrook.unreadable-<seconds>.db`, its key entry deleted and a new, empty
// store made. The passcode lock is reset either way.
[[nodiscard]] Result<void> erase_store(VaultState& vault);

// The file name a store that cannot be read is set aside under; `attempt` 1 is the plain name and
// later attempts add "-<attempt>", so an earlier aside file of the same second is never replaced.
[[nodiscard]] std::string aside_file_name(long long unix_seconds, int attempt);

}  // namespace tb
