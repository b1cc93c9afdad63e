#pragma once
// The signed-in account record and its stored JSON form.

#include <optional>
#include <string>

#include "core/json.h"
#include "keys/secret_store.h"

namespace tb {

inline constexpr const char* kAccountEntry = "account";
inline constexpr const char* kRefreshTokenEntry = "account-refresh-token";

struct AccountInfo {
  std::string id;  // the account service's subject identifier
  std::string email;
  std::optional<std::string> name;
};

// The JSON form: `id`, `email`, `name` in this order, `name` null when absent.
[[nodiscard]] OrderedJson account_info_value(const AccountInfo& info);
// The compact JSON text of `account_info_value`.
[[nodiscard]] std::string account_info_json(const AccountInfo& info);

// Reads an AccountInfo from JSON text; a duplicated key, a wrong field type or trailing text fail.
[[nodiscard]] std::optional<AccountInfo> parse_account_info(std::string_view text);

// The stored account, or nothing when there is none or it cannot be read. Never fails.
[[nodiscard]] std::optional<AccountInfo> load_account_info(SecretStore& keys);

}  // namespace tb
