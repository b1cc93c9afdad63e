// The relay client: the relay's answers read, and its failures turned into the user's errors.

#include "bank/relay_client.h"

#include "core/json_fields.h"

namespace tb {

namespace {

AppError unreachable() {
  return AppError::relay("relay_unreachable", "Couldn't reach the bank relay. Check your internet connection.");
}

AppError signed_out() {
  return AppError::service("signed_out", "Sign in to Tallybrook again to keep your banks syncing.");
}

// The relay answered, but with more than the client reads: not a connection problem, and not an
// answer to read as empty either (an empty sync page would pass for "nothing new").
AppError answer_too_large(long status) {
  if (status == 401) return signed_out();
  if (status >= 200 && status <= 299) {
    return AppError::relay("relay_too_large", "The bank relay sent more than Tallybrook can read at once (over " +
                                                  std::to_string(kMaxHttpBodyBytes >> 20) + " MiB). Try again later.");
  }
  return AppError::relay("relay_error", "The bank relay returned an error");
}

// A token that could not travel as a header value never leaves this machine.
bool is_header_value(std::string_view value) {
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

AppError failure_from(const Json& body) {
  const JsonFields fields(body);
  return AppError::relay(fields.text_if_any("code").value_or("relay_error"),
                         fields.text_if_any("message").value_or("The bank relay returned an error"));
}

}  // namespace

Result<Json> relay_post(HttpClient& http, const std::optional<std::string>& address, const AccessTokenSource& token,
                        std::string_view path, const Json& body) {
  if (!address) {
    return fail(AppError::relay("no_server", "This copy of Tallybrook isn't connected to a Tallybrook server yet."));
  }
  Result<std::string> access = token();
  if (!access) return fail(std::move(access.error()));
  Result<std::string> base = normalize_relay_url(*address);
  if (!base) return fail(std::move(base.error()));
  if (!is_header_value(*access)) return fail(unreachable());

  std::string url = *base;
  url.append(path);
  HttpHeaders headers{{"Authorization", "Bearer " + *access}, {"Content-Type", "application/json"}};
  auto answer = http.post(url, headers, to_json_text(body));
  if (!answer) return fail(answer.error().too_large ? answer_too_large(answer.error().status) : unreachable());

  // An answer body that is empty or not JSON counts as null; repeated keys keep the last value.
  Json value = nullptr;
  if (auto parsed = read_json(answer->body, JsonReadOptions{.reject_duplicate_keys = false}); parsed) {
    value = std::move(*parsed);
  }
  if (answer->status == 401) return fail(signed_out());
  if (answer->status >= 200 && answer->status <= 299) return value;
  return fail(failure_from(value));
}

OrderedJson write_bank_config(const RelayConfig& config) {
  OrderedJson out = OrderedJson::object();
  out["relayUrl"] = config.address ? OrderedJson(*config.address) : OrderedJson(nullptr);
  out["overridden"] = config.overridden;
  return out;
}

}  // namespace tb
