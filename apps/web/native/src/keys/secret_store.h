#pragma once
// Named secret texts: the interface through which the shared states reach the key store.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tb {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The entry's text, or none when there is no such entry.
  [[nodiscard]] virtual Result<std::optional<std::string>> get_secret(std::string_view name) = 0;
  // Adds or replaces the entry.
  [[nodiscard]] virtual Result<void> set_secret(std::string_view name, std::string_view value) = 0;
  // Removes the entry; a name without an entry succeeds.
  [[nodiscard]] virtual Result<void> delete_secret(std::string_view name) = 0;
};

}  // namespace tb
