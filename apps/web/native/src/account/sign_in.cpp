// Signing in, and recording or checking the account that owns the data on this computer.

#include "account/sign_in.h"

#include <string>

#include "account/account_commands.h"
#include "account/cognito_client.h"
#include "account/session.h"
#include "core/json_fields.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {

namespace {

// Answers the field only when it is present and holds text, so a missing key and a non-text value
// both come back as null.
const Json* text_field(const Json& object, const char* key) {
  const Json* found = JsonFields(object).find(key);
  return found != nullptr && found->is_string() ? found : nullptr;
}

}  // namespace

// The first account checked against a store with no owner record becomes its owner. The same id
// later succeeds without writing, and any other id gets `other_owner` while the record stays as it
// is.
Result<void> check_data_owner(VaultState& vault, std::string_view account_id) {
  auto store = store_handle(vault);
  if (!store) return fail(store.error());
  // Read and first write under one hold of the connection, so two first sign-ins cannot both win.
  return (*store)->with_connection([&](StoreHandle::Connection& connection) -> Result<void> {
    // `owner` is a Result holding an optional: an error fails the check, an empty value means no
    // owner is recorded yet, and otherwise it holds the owner's id.
    auto owner = meta_get(connection, kAccountOwnerKey);
    if (!owner) return fail(owner.error());
    if (!*owner) return meta_set(connection, kAccountOwnerKey, account_id);
    if (**owner == account_id) return {};
    return fail(coded_error("other_owner",
                            "The Tallybrook data on this computer belongs to a different account. Sign in with that "
                            "account."));
  });
}

Result<AccountInfo> account_sign_in(VaultState& vault, AccountState& account, std::string_view email,
                                    std::string_view password) {
  // The client id and the user name sent to the service come from `account_user`. Its failure ends
  // the sign-in before any request is made.
  auto user = account_user(account, email);
  if (!user) return fail(user.error());
  Json body = {
      {"ClientId", user->client_id},
      {"AuthFlow", "USER_PASSWORD_AUTH"},
      {"AuthParameters", {{"USERNAME", user->username}, {"PASSWORD", std::string(password)}}},
  };
  auto answer = cognito_call(account, "InitiateAuth", std::move(body));
  if (!answer) return fail(answer.error());

  // An answer without `AuthenticationResult`, or without any of its three tokens as text, counts
  // as an extra step that is not supported, and nothing is stored.
  const Json* result = JsonFields(*answer).find("AuthenticationResult");
  const Json* access = result ? text_field(*result, "AccessToken") : nullptr;
  const Json* refresh = result ? text_field(*result, "RefreshToken") : nullptr;
  const Json* id_token = result ? text_field(*result, "IdToken") : nullptr;
  if (access == nullptr || refresh == nullptr || id_token == nullptr) {
    return fail(
        coded_error("account_error", "This account needs another sign-in step that Tallybrook doesn't support yet."));
  }

  // The user's id is the ID token's `sub` claim. An unreadable token or a missing `sub` fails with
  // `account_error` before anything is stored.
  const Json claims = decode_id_token(id_token->get_ref<const std::string&>());
  const Json* sub = text_field(claims, "sub");
  if (sub == nullptr) return fail(coded_error("account_error", "Cognito didn't say who you are"));
  // The email starts as the one typed and is replaced by the token's `email` claim when that is
  // text. The name stays empty unless a `name` claim is present.
  AccountInfo info{sub->get<std::string>(), std::string(email), std::nullopt};
  if (const Json* claimed = text_field(claims, "email")) info.email = claimed->get<std::string>();
  if (const Json* name = text_field(claims, "name")) info.name = name->get<std::string>();

  // The refresh token is stored first, then the account record, then the access token is cached.
  // Each failure returns at once, skipping the later steps.
  if (auto stored = account.keys->set_secret(kRefreshTokenEntry, refresh->get_ref<const std::string&>()); !stored) {
    return fail(stored.error());
  }
  if (auto stored = account.keys->set_secret(kAccountEntry, account_info_json(info)); !stored) {
    return fail(stored.error());
  }
  cache_access_token(account, access->get_ref<const std::string&>(), token_lifetime(*result));

  // The owner check runs only after the sign-in is stored. On refusal `sign_out` undoes it; if
  // signing out fails too, its error is answered instead of the owner's.
  auto owner = check_data_owner(vault, info.id);
  if (owner) return info;
  if (auto signed_out = sign_out(account); !signed_out) return fail(signed_out.error());
  return fail(owner.error());
}

// The `email` and `password` arguments are passed through as they are; a failure is answered as
// its error.
Result<JsonText> account_sign_in_command(const CommandInput& input) {
  auto info = account_sign_in(input.state<VaultState>(), input.state<AccountState>(), input.text("email"),
                              input.text("password"));
  if (!info) return fail(info.error());
  return json_result(account_info_value(*info));
}

}  // namespace tb
