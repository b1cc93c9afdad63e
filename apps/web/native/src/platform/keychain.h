#pragma once
// The keychain layer: generic-password items named by service and account.
//
// Every item of this system carries the service `kKeychainService`; the account names the item.
// A missing item is a value (none), never a failure; every failure is a Keychain AppError with
// the keychain's own text.

#include <optional>
#include <string>
#include <string_view>

#include "lib/core/result.h"

namespace tb {

inline constexpr const char* kKeychainService = "com.vornhelm.tallybrook";

class Keychain {
 public:
  virtual ~Keychain() = default;
  // The item's password text, or none when there is no such item.
  [[nodiscard]] virtual Result<std::optional<std::string>> read_item(std::string_view account) = 0;
  // Replaces the item's password, adding the item when it is missing.
  [[nodiscard]] virtual Result<void> write_item(std::string_view account, std::string_view password) = 0;
  // Deletes the item; no such item counts as success.
  [[nodiscard]] virtual Result<void> delete_item(std::string_view account) = 0;
};

}  // namespace tb
