// The `app_status` answer, written in its declared key order, and its command.

#include "app/app_status.h"

#include "account/account_info.h"
#include "vault/status.h"
#include "vault/store.h"

namespace tb {

OrderedJson app_status(VaultState& vault, AccountState& account) {
  // The page asks for the status again on "Try again": a keychain that answers now opens the data.
  retry_open_store(vault);
  VaultStatus status = read_vault_status(vault);
  OrderedJson out = OrderedJson::object();
  out["ready"] = status.ready;
  out["problem"] = status.problem ? OrderedJson(*status.problem) : OrderedJson(nullptr);
  if (status.profile) {
    OrderedJson profile = OrderedJson::object();
    profile["name"] = status.profile->name;
    out["profile"] = std::move(profile);
  } else {
    out["profile"] = nullptr;
  }
  out["hasPasscode"] = status.has_passcode;
  out["locked"] = status.locked;
  auto info = account.keys ? load_account_info(*account.keys) : std::nullopt;
  out["account"] = info ? account_info_value(*info) : OrderedJson(nullptr);
  out["server"] = account.server.has_value();
  return out;
}

Result<JsonText> app_status_command(const CommandInput& input) {
  return json_result(app_status(input.state<VaultState>(), input.state<AccountState>()));
}

}  // namespace tb
