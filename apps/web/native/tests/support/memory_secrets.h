#pragma once
// An in-memory SecretStore whose operations can be made to fail per entry name.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "keys/secret_store.h"

namespace tb::test {

class MemorySecrets final : public SecretStore {
 public:
  Result<std::optional<std::string>> get_secret(std::string_view name) override;
  Result<void> set_secret(std::string_view name, std::string_view value) override;
  Result<void> delete_secret(std::string_view name) override;

  // From now on, reading / writing / deleting `name` fails with a Keychain error.
  void fail_get(std::string name) {
    with_lock([&] { failing_get_.insert(std::move(name)); });
  }
  void fail_set(std::string name) {
    with_lock([&] { failing_set_.insert(std::move(name)); });
  }
  void fail_delete(std::string name) {
    with_lock([&] { failing_delete_.insert(std::move(name)); });
  }

  // The entry as stored, without going through the failure rules.
  [[nodiscard]] std::optional<std::string> peek(const std::string& name) const;
  void put(const std::string& name, const std::string& value) {
    with_lock([&] { entries_[name] = value; });
  }

 private:
  template <class F>
  void with_lock(F f) {
    std::lock_guard lock(mutex_);
    f();
  }
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> entries_;
  std::set<std::string, std::less<>> failing_get_, failing_set_, failing_delete_;
};

}  // namespace tb::test
