#pragma once
// The store's part of the status and the profile.

#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"
#include "vault/vault_state.h"

namespace tb {

struct Profile {
  std::string name;
};

struct VaultStatus {
  bool ready = false;
  std::optional<std::string> problem;
  std::optional<Profile> profile;
  bool has_passcode = false;
  bool locked = true;
};

// The stored profile text as a Profile; none when it is not a JSON object with one text `name`.
[[nodiscard]] std::optional<Profile> parse_profile(std::string_view text);
// The profile's JSON object: the single key `name`.
[[nodiscard]] Json write_profile(const Profile& profile);

// The store's state as the status reports it; never fails.
[[nodiscard]] VaultStatus read_vault_status(VaultState& vault);

// Stores the trimmed display name (1 to 80 characters); needs the unlocked store.
[[nodiscard]] Result<void> profile_save(VaultState& vault, std::string_view name);

}  // namespace tb
