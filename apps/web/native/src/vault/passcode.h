#pragma once
// The passcode lock: a lock in front of the data commands, never an encryption of the data.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "vault/vault_state.h"

namespace tb {

// Seconds to wait after the n-th wrong passcode in a row: 0 below 5, then 30 doubling, at most 3600.
[[nodiscard]] std::uint64_t waiting_seconds(std::uint32_t failures);

// The passcode's Argon2id PHC string (m=19456,t=2,p=1, 16-byte random salt, 32-byte hash).
[[nodiscard]] Result<std::string> hash_passcode(std::string_view passcode);
// Whether `passcode` matches the PHC string; an unreadable string never matches.
[[nodiscard]] bool passcode_matches(const std::string& phc, std::string_view passcode);

// Forgets that the data was unlocked; never fails.
void lock_vault(VaultState& vault);
// Checks `passcode` against the stored hash, with the growing waiting time after wrong ones.
[[nodiscard]] Result<void> unlock_vault(VaultState& vault, std::string_view passcode);
// Sets, replaces or (with none) removes the passcode; needs the unlocked store.
[[nodiscard]] Result<void> set_passcode(VaultState& vault, const std::optional<std::string>& passcode);

}  // namespace tb
