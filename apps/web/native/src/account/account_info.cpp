#include "account/account_info.h"

namespace tb {

OrderedJson account_info_value(const AccountInfo& info) {
  OrderedJson value = OrderedJson::object();
  value["id"] = info.id;
  value["email"] = info.email;
  value["name"] = info.name ? OrderedJson(*info.name) : OrderedJson(nullptr);
  return value;
}

std::string account_info_json(const AccountInfo& info) { return to_json_text(account_info_value(info)); }

std::optional<AccountInfo> parse_account_info(std::string_view text) {
  auto value = read_json(text);
  if (!value || !value->is_object()) return std::nullopt;
  auto id = value->find("id");
  auto email = value->find("email");
  if (id == value->end() || !id->is_string() || email == value->end() || !email->is_string()) return std::nullopt;
  AccountInfo info{id->get<std::string>(), email->get<std::string>(), std::nullopt};
  if (auto name = value->find("name"); name != value->end()) {
    if (name->is_string()) {
      info.name = name->get<std::string>();
    } else if (!name->is_null()) {
      return std::nullopt;
    }
  }
  return info;
}

std::optional<AccountInfo> load_account_info(SecretStore& keys) {
  auto text = keys.get_secret(kAccountEntry);
  if (!text || !*text) return std::nullopt;
  return parse_account_info(**text);
}

}  // namespace tb
