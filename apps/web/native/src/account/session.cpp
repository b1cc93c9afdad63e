#include "account/session.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

#include "account/account_info.h"
#include "account/cognito_client.h"

namespace tb {

namespace {

// No lifetime the service grants comes near this; it keeps the expiry instant representable.
constexpr std::uint64_t kLongestLifetime = 100ull * 365 * 24 * 3600;

// The value of one base64url character, or -1.
int base64url_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// Strict base64url without padding: the unused low bits of the last character must be zero.
std::optional<std::string> decode_base64url(std::string_view text) {
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int value = base64url_value(c);
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFFu));
    }
  }
  if ((bits & ((1u << count) - 1u)) != 0) return std::nullopt;
  return out;
}

AppError expired_sign_in() { return coded_error("signed_out", "Your sign-in has expired. Sign in to Tallybrook again."); }

}  // namespace

std::uint64_t token_lifetime(const Json& authentication_result) {
  if (authentication_result.is_object()) {
    auto found = authentication_result.find("ExpiresIn");
    if (found != authentication_result.end()) {
      if (found->is_number_unsigned()) return found->get<std::uint64_t>();
      if (found->is_number_integer() && found->get<std::int64_t>() >= 0) {
        return static_cast<std::uint64_t>(found->get<std::int64_t>());
      }
    }
  }
  return 3600;
}

void cache_access_token(AccountState& state, std::string_view access_token, std::uint64_t expires_in) {
  const auto now = state.clock->monotonic_now();
  const std::uint64_t usable = expires_in < 60 ? 0 : std::min(expires_in, kLongestLifetime) - 60;
  const auto expires = now + std::chrono::seconds(static_cast<std::int64_t>(usable));
  std::lock_guard lock(state.token_mutex);
  state.token = CachedToken{std::string(access_token), expires};
}

Result<std::string> get_access_token(AccountState& state) {
  {
    const auto now = state.clock->monotonic_now();
    std::lock_guard lock(state.token_mutex);
    if (state.token && now < state.token->expires) return state.token->token;
  }

  auto refresh_token = state.keys->get_secret(kRefreshTokenEntry);
  if (!refresh_token) return fail(refresh_token.error());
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
  if (auto deleted = state.keys->delete_secret(kRefreshTokenEntry); !deleted) return deleted;
  return state.keys->delete_secret(kAccountEntry);
}

Json decode_id_token(std::string_view token) {
  auto first = token.find('.');
  if (first == std::string_view::npos) return nullptr;
  std::string_view payload = token.substr(first + 1);
  if (auto second = payload.find('.'); second != std::string_view::npos) payload = payload.substr(0, second);
  while (!payload.empty() && payload.back() == '=') payload.remove_suffix(1);
  auto bytes = decode_base64url(payload);
  if (!bytes) return nullptr;
  auto claims = read_json(*bytes);
  return claims ? std::move(*claims) : Json(nullptr);
}

}  // namespace tb
