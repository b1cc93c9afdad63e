// The signed-in account record: reading its stored JSON form and writing the page's.

#include "account/account_info.h"

#include "core/json_fields.h"

namespace tb {

OrderedJson account_info_value(const AccountInfo& info) {
  OrderedJson value = OrderedJson::object();
  value["id"] = info.id;
  value["email"] = info.email;
  // An absent name is written as JSON null rather than left out, so the key is always present for
  // `parse_account_info` to read back.
  value["name"] = info.name ? OrderedJson(*info.name) : OrderedJson(nullptr);
  return value;
}

std::string account_info_json(const AccountInfo& info) { return to_json_text(account_info_value(info)); }

std::optional<AccountInfo> parse_account_info(std::string_view text) {
  auto value = read_json(text);
  if (!value || !value->is_object()) return std::nullopt;
  const JsonFields fields(*value);
  auto id = fields.text("id");
  auto email = fields.text("email");
  auto name = fields.optional_text("name");
  // A missing or mistyped id or email fails. A rejected name fails too, while a null name gives an
  // AccountInfo without one.
  if (!id || !email || !name) return std::nullopt;
  return AccountInfo{std::move(*id), std::move(*email), std::move(*name)};
}

std::optional<AccountInfo> load_account_info(SecretStore& keys) {
  auto text = keys.get_secret(kAccountEntry);
  // An unreadable store, a missing entry and unparsable text all give nothing, so callers never
  // see an error.
  if (!text || !*text) return std::nullopt;
  return parse_account_info(**text);
}

}  // namespace tb
