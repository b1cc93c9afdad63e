// The in-memory secret store of the tests, with faults per entry name.

#include "support/memory_secrets.h"

namespace tb::test {

// The failure set is checked before the lookup, so a failing name fails even when absent; a
// missing entry is success with an empty optional.
Result<std::optional<std::string>> MemorySecrets::get_secret(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (failing_get_.contains(name)) return fail(AppError::keychain("test keychain refuses to read"));
  auto found = entries_.find(name);
  if (found == entries_.end()) return std::optional<std::string>();
  return std::optional<std::string>(found->second);
}

Result<void> MemorySecrets::set_secret(std::string_view name, std::string_view value) {
  std::lock_guard lock(mutex_);
  if (failing_set_.contains(name)) return fail(AppError::keychain("test keychain refuses to write"));
  entries_[std::string(name)] = std::string(value);
  return {};
}

// Deleting an absent entry also succeeds.
Result<void> MemorySecrets::delete_secret(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (failing_delete_.contains(name)) return fail(AppError::keychain("test keychain refuses to delete"));
  if (auto found = entries_.find(name); found != entries_.end()) entries_.erase(found);
  return {};
}

// Reads under the same mutex but skips the failure sets, so tests can inspect entries whose reads
// are set to fail.
std::optional<std::string> MemorySecrets::peek(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(name);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

}  // namespace tb::test
