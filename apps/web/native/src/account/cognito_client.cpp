// The account service's JSON API: the request, the service's error names turned into codes, and the
// email and user checks that every account request makes first.

#include "account/cognito_client.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <optional>

#include "core/json_fields.h"
#include "core/text.h"

namespace tb {

namespace {

// Joined with the operation name to form the X-Amz-Target header; "InitiateAuth" becomes
// "AWSCognitoIdentityProviderService.InitiateAuth".
constexpr std::string_view kTargetPrefix = "AWSCognitoIdentityProviderService.";

struct ExceptionCode {
  std::string_view name;
  std::string_view code;
  std::string_view message;
};

// Used for both UserNotFoundException and NotAuthorizedException, so an unknown email and a wrong
// password read the same to the user.
constexpr std::string_view kWrongPassword = "That email and password don't match.";

// Exception names of the service and what the user is told of each.
constexpr std::array<ExceptionCode, 9> kExceptionCodes{{
    {"ExpiredCodeException", "expired_code", "That code has expired. Ask for a new one."},
    {"CodeMismatchException", "wrong_code", "That code isn't right. Check the email and try again."},
    {"UsernameExistsException", "exists", "There's already an account with that email. Sign in instead."},
    {"UserNotFoundException", "wrong_password", kWrongPassword},
    {"UserNotConfirmedException", "unconfirmed", "Confirm your email first: enter the code we sent you."},
    {"InvalidPasswordException", "weak_password",
     "Use a password of at least 10 characters, with upper and lower case letters and a number."},
    {"LimitExceededException", "slow_down", "Too many tries. Wait a few minutes and try again."},
    {"TooManyRequestsException", "slow_down", "Too many tries. Wait a few minutes and try again."},
    {"TooManyFailedAttemptsException", "slow_down", "Too many tries. Wait a few minutes and try again."},
}};

// Gives empty text whenever `text_if_any` finds nothing; a null answer thus yields an empty type
// and an empty message.
std::string string_field(const Json& answer, const char* key) {
  return JsonFields(answer).text_if_any(key).value_or(std::string());
}

// Maps a failure answer (any status outside 2xx) to the error the user sees.
AppError service_failure(const Json& answer) {
  std::string type = string_field(answer, "__type");
  std::string message = string_field(answer, "message");
  std::string_view name = type;
  // Only the part after the last '#' is matched. "prefix#CodeMismatchException" becomes
  // "CodeMismatchException"; a name without '#' is kept whole.
  if (auto hash = name.rfind('#'); hash != std::string_view::npos) name.remove_prefix(hash + 1);

  // The message text decides the code. A refresh-token or "revoked" message means the stored
  // sign-in is gone (`signed_out`), anything else counts as wrong credentials. `get_access_token`
  // forgets the session on either code.
  if (name == "NotAuthorizedException") {
    if (message.find("Refresh Token") != std::string::npos || message.find("revoked") != std::string::npos) {
      return coded_error("signed_out", "Sign in to Tallybrook again.");
    }
    return coded_error("wrong_password", kWrongPassword);
  }
  // Only this name passes the service's own message to the user; every table entry replaces it
  // with a fixed one.
  if (name == "InvalidParameterException") return coded_error("invalid", message);
  for (const auto& known : kExceptionCodes) {
    if (known.name == name) return coded_error(known.code, known.message);
  }
  // An unlisted or empty name falls through to here, including an answer that was not JSON.
  return coded_error("account_error", "Couldn't reach your Tallybrook account. Try again.");
}

// Walks the text by code points with ICU and reports Unicode White_Space anywhere in it, catching
// blanks inside the address that trimming leaves.
bool has_white_space(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto length = static_cast<std::int32_t>(text.size());
  std::int32_t at = 0;
  while (at < length) {
    UChar32 c = 0;
    // For an ill-formed sequence, U8_NEXT yields a negative value, which is not white space, so
    // the scan continues past it.
    U8_NEXT(bytes, at, length, c);
    if (u_isUWhiteSpace(c)) return true;
  }
  return false;
}

}  // namespace

AppError no_server_error() {
  return coded_error("no_server", "This copy of Tallybrook isn't connected to a Tallybrook server yet.");
}

std::string cognito_endpoint(const Server& server) {
  if (server.cognito_url) return *server.cognito_url;
  return "https://cognito-idp." + server.region + ".amazonaws.com/";
}

Result<Json> cognito_call(AccountState& state, std::string_view operation, Json body) {
  // Checked here too, so a caller that skips `account_user` still gets `no_server` before any
  // request is built.
  if (!state.server) return fail(no_server_error());
  const std::string url = cognito_endpoint(*state.server);
  const HttpHeaders headers{
      {"Content-Type", "application/x-amz-json-1.1"},
      {"X-Amz-Target", std::string(kTargetPrefix).append(operation)},
  };
  auto response = state.http->post(url, headers, to_json_text(body));
  // Only a transport failure lands here. An HTTP error status still gives a response and is mapped
  // below.
  if (!response) return fail(coded_error("offline", "Couldn't reach Tallybrook. Check your internet connection."));

  // An answer that does not read as JSON is null; duplicated keys are the peer's affair here.
  Json answer = nullptr;
  // A parse failure is not reported. The answer stays null and, on a failing status, maps to
  // `account_error`.
  if (auto parsed = read_json(response->body, {.reject_duplicate_keys = false}); parsed) answer = std::move(*parsed);
  // A 2xx answer is returned even when it is null, so callers check its shape themselves, as
  // `get_access_token` does.
  if (response->status >= 200 && response->status <= 299) return answer;
  return fail(service_failure(answer));
}

Result<std::string> normalize_email(std::string_view text) {
  auto refused = [] { return fail(AppError::invalid("Enter your email address")); };
  if (!is_valid_utf8(text)) return refused();
  // Trimming comes before lowering and the checks, so surrounding blanks never count toward the
  // length or the white-space test. A failed lowering is refused like invalid UTF-8.
  auto lowered = lower_case(trim_white_space(text));
  if (!lowered) return refused();
  if (lowered->size() > 254 || lowered->find('@') == std::string::npos || has_white_space(*lowered)) return refused();
  return std::move(*lowered);
}

Json AccountUser::body() const { return {{"ClientId", client_id}, {"Username", username}}; }

Result<AccountUser> account_user(const AccountState& state, std::string_view email) {
  if (!state.server) return fail(no_server_error());
  auto username = normalize_email(email);
  if (!username) return fail(username.error());
  return account_user_of(state, std::move(*username));
}

// Makes no email checks; sign-up calls it so that its name check can come before the server check.
Result<AccountUser> account_user_of(const AccountState& state, std::string username) {
  if (!state.server) return fail(no_server_error());
  return AccountUser{state.server->client_id, std::move(username)};
}

}  // namespace tb
