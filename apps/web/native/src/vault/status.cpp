// The store's part of the status, and saving the profile.

#include "vault/status.h"

#include "core/text.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {

// Converts the stored profile JSON to a Profile and back, reports the store's status without
// failing, and saves a trimmed display name; the status reads the passcode setting and profile
// through the open handle, while saving needs the store unlocked.
std::optional<Profile> parse_profile(std::string_view text) {
  auto value = read_json(text);
  if (!value || !value->is_object()) return std::nullopt;
  auto name = value->find("name");
  if (name == value->end() || !name->is_string()) return std::nullopt;
  return Profile{name->get<std::string>()};
}

Json write_profile(const Profile& profile) { return Json{{"name", profile.name}}; }

VaultStatus read_vault_status(VaultState& vault) {
  VaultStatus status;
  auto handle = store_handle(vault);
  // With no open store the status carries the kept open error, with ready false and locked left
  // true.
  if (!handle) {
    std::lock_guard guard(vault.open_error_mutex);
    status.problem = vault.open_error;
    return status;
  }
  status.ready = true;
  auto passcode = has_passcode(**handle);
  status.has_passcode = !passcode || *passcode;  // an unreadable setting counts as a passcode
  // A failed read, no stored value or unparseable text leaves the profile empty.
  if (auto stored = meta_get(**handle, kProfileKey); stored && *stored) status.profile = parse_profile(**stored);
  if (status.has_passcode) {
    std::lock_guard guard(vault.lock_mutex);
    status.locked = !vault.lock.unlocked;
  } else {
    status.locked = false;
  }
  return status;
}

Result<void> profile_save(VaultState& vault, std::string_view name) {
  std::string_view trimmed = trim_white_space(name);
  // The limit applies after trimming: " Ann " counts 3.
  std::size_t chars = count_chars(trimmed);
  if (chars == 0 || chars > 80) return fail(AppError::invalid("Enter a name of up to 80 characters"));
  // Checked after the name, so an invalid name fails as invalid even while locked.
  auto handle = require_unlocked(vault);
  if (!handle) return fail(std::move(handle.error()));
  return meta_set(**handle, kProfileKey, to_json_text(write_profile(Profile{std::string(trimmed)})));
}

}  // namespace tb
