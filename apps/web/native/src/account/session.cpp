// The sign-in state: the stored refresh token, the access-token cache and its refresh, the ID token's claims.

#include "account/session.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

#include "account/account_info.h"
#include "account/cognito_client.h"
#include "core/json_fields.h"

namespace tb {

namespace {

// No lifetime the service grants comes near this; it keeps the expiry instant representable.
constexpr std::uint64_t kLongestLifetime = 100ull * 365 * 24 * 3600;

// Strict base64url without padding: the unused low bits of the last character must be zero.
std::optional<std::string> decode_base64url(std::string_view text) {
  // Each 4 characters give at most 3 bytes, plus 3 for a partial last group. For example, 10
  // characters get room for 10/4*3+3 = 9 bytes, enough for the 7 they decode to.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  // With no ignore set and no end pointer, any character outside the alphabet, '=' included, fails
  // the whole decode.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

AppError expired_sign_in() {
  return coded_error("signed_out", "Your sign-in has expired. Sign in to Tallybrook again.");
}

}  // namespace

std::uint64_t token_lifetime(const Json& authentication_result) {
  // When `count_if_any` finds no `ExpiresIn` count, the lifetime is 3600 seconds.
  return JsonFields(authentication_result).count_if_any("ExpiresIn").value_or(3600);
}

void cache_access_token(AccountState& state, std::string_view access_token, std::uint64_t expires_in) {
  const auto now = state.clock->monotonic_now();
  // A minute is kept back so the token is refreshed before the service stops taking it. 3600 gives
  // 3540 usable seconds; any lifetime under 60 gives 0, an entry that is already expired.
  const std::uint64_t usable = expires_in < 60 ? 0 : std::min(expires_in, kLongestLifetime) - 60;
  const auto expires = now + std::chrono::seconds(static_cast<std::int64_t>(usable));
  std::lock_guard lock(state.token_mutex);
  state.token = CachedToken{std::string(access_token), expires};
}

Result<std::string> get_access_token(AccountState& state) {
  {
    // The lock covers only the cache check and is released before any store or network call, so
    // other callers are not held during a refresh.
    const auto now = state.clock->monotonic_now();
    std::lock_guard lock(state.token_mutex);
    if (state.token && now < state.token->expires) return state.token->token;
  }

  auto refresh_token = state.keys->get_secret(kRefreshTokenEntry);
  if (!refresh_token) return fail(refresh_token.error());
  // A store failure is passed on as is; no stored token means the user never signed in, reported
  // as `signed_out`.
  if (!*refresh_token) return fail(coded_error("signed_out", "Sign in to Tallybrook to connect banks."));
  if (!state.server) return fail(no_server_error());

  Json body = {
      {"ClientId", state.server->client_id},
      {"AuthFlow", "REFRESH_TOKEN_AUTH"},
      {"AuthParameters", {{"REFRESH_TOKEN", **refresh_token}}},
  };
  auto answer = cognito_call(state, "InitiateAuth", std::move(body));
  if (!answer) {
    const AppError& error = answer.error();
    // A rejected refresh token makes the stored sign-in useless, so it is forgotten before
    // `signed_out` is reported. Other failures, such as offline, leave it stored.
    if (error.kind() == ErrorKind::Service &&
        (error.carried_code() == "signed_out" || error.carried_code() == "wrong_password")) {
      if (auto forgotten = forget_session(state); !forgotten) return fail(forgotten.error());
      return fail(expired_sign_in());
    }
    return fail(error);
  }

  const Json* result = nullptr;
  if (answer->is_object()) {
    auto found = answer->find("AuthenticationResult");
    if (found != answer->end() && found->is_object()) result = &*found;
  }
  const Json* access = nullptr;
  if (result != nullptr) {
    auto found = result->find("AccessToken");
    if (found != result->end() && found->is_string()) access = &*found;
  }
  // A success answer without a string `AccessToken` inside an `AuthenticationResult` object is
  // reported as signed out, but the session is kept.
  if (access == nullptr) return fail(coded_error("signed_out", "Sign in to Tallybrook again."));

  std::string token = access->get<std::string>();
  cache_access_token(state, token, token_lifetime(*result));
  return token;
}

Result<void> forget_session(AccountState& state) {
  {
    std::lock_guard lock(state.token_mutex);
    state.token.reset();
  }
  // The refresh token is deleted first; if that fails, the account entry stays and the error is
  // returned.
  if (auto deleted = state.keys->delete_secret(kRefreshTokenEntry); !deleted) return deleted;
  return state.keys->delete_secret(kAccountEntry);
}

// Returns the JSON claims of the middle segment without checking any signature. A token without a
// dot, a bad encoding or bad JSON gives JSON null.
Json decode_id_token(std::string_view token) {
  auto first = token.find('.');
  if (first == std::string_view::npos) return nullptr;
  std::string_view payload = token.substr(first + 1);
  // A token with only one dot uses everything after it as the payload.
  if (auto second = payload.find('.'); second != std::string_view::npos) payload = payload.substr(0, second);
  while (!payload.empty() && payload.back() == '=') payload.remove_suffix(1);
  auto bytes = decode_base64url(payload);
  if (!bytes) return nullptr;
  auto claims = read_json(*bytes);
  return claims ? std::move(*claims) : Json(nullptr);
}

}  // namespace tb
