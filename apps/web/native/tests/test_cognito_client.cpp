// The account service client: its requests, its answers and the failures they map to.

#include <gtest/gtest.h>

#include <chrono>

#include "account/cognito_client.h"
#include "support/cases.h"
#include "support/memory_secrets.h"
#include "support/scripted_http.h"

namespace tb {
namespace {

// Builds the shared state a call reads: the given server settings, an in-memory secret store and
// the given HTTP client, so each test controls both what goes out and what comes back.
std::shared_ptr<AccountState> account_state(std::shared_ptr<HttpClient> http, std::optional<Server> server) {
  auto state = std::make_shared<AccountState>();
  state->server = std::move(server);
  state->keys = std::make_shared<test::MemorySecrets>();
  state->http = std::move(http);
  return state;
}

// The last field is the explicit service endpoint, and calls are posted there, as the first
// CognitoCall test shows; the region field is used only when that endpoint is cleared.
Server local_server() { return Server{"http://127.0.0.1:9", "eu-west-2", "client-1", "http://127.0.0.1:9229/"}; }

// One failing answer to script, as an HTTP status and body, and the code and user message the
// resulting error must map to; label names the generated case.
struct FailureCase {
  const char* label;
  long status;
  const char* body;
  const char* code;
  const char* message;
};

class ServiceFailures : public ::testing::TestWithParam<FailureCase> {};

// Each case scripts a single failing answer, makes one call and expects a Service error whose code
// and message match the table row.
TEST_P(ServiceFailures, MapToTheUsersCodeAndMessage) {
  const FailureCase& c = GetParam();
  auto http = std::make_shared<test::ScriptedHttp>();
  http->then_status(c.status, c.body);
  auto state = account_state(http, local_server());
  auto answer = cognito_call(*state, "InitiateAuth", Json::object());
  ASSERT_FALSE(answer.has_value());
  // Every row is a Service error, including 5xx statuses and non-JSON bodies; offline is kept for
  // failures to reach the server at all.
  EXPECT_EQ(answer.error().kind(), ErrorKind::Service);
  EXPECT_EQ(app_error_code(answer.error()), c.code);
  EXPECT_EQ(app_error_message(answer.error()), c.message);
}

// Texts shared by several rows: the fallback for anything the mapping does not recognise, the one
// for credential failures, and the one for rate limits.
constexpr const char* kAccountError = "Couldn't reach your Tallybrook account. Try again.";
constexpr const char* kWrongPassword = "That email and password don't match.";
constexpr const char* kSlowDown = "Too many tries. Wait a few minutes and try again.";

// The rows pin the mapping rules. The type is the "__type" string after its last '#', so a
// namespaced type still matches, while a type ending in '#' or in other letter case does not.
// NotAuthorized becomes signed_out only for the refresh-token and revoked messages, matched
// case-sensitively, and is otherwise wrong_password. InvalidParameter passes its message through
// only when it is a string. A missing or non-string type, a top-level array, and an empty or HTML
// body all fall back to account_error. A 302 status still maps by its type.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServiceFailures,
    ::testing::Values(
        FailureCase{"expired_code", 400, R"({"__type":"ExpiredCodeException","message":"x"})", "expired_code",
                    "That code has expired. Ask for a new one."},
        FailureCase{"code_mismatch", 400, R"({"__type":"CodeMismatchException"})", "wrong_code",
                    "That code isn't right. Check the email and try again."},
        FailureCase{"username_exists", 400, R"({"__type":"UsernameExistsException"})", "exists",
                    "There's already an account with that email. Sign in instead."},
        FailureCase{"refresh_token_message", 400,
                    R"({"__type":"NotAuthorizedException","message":"Invalid Refresh Token"})", "signed_out",
                    "Sign in to Tallybrook again."},
        FailureCase{"revoked_message", 400,
                    R"({"__type":"NotAuthorizedException","message":"Access Token has been revoked"})", "signed_out",
                    "Sign in to Tallybrook again."},
        FailureCase{"refresh_token_other_case", 400,
                    R"({"__type":"NotAuthorizedException","message":"refresh token REVOKED"})", "wrong_password",
                    kWrongPassword},
        FailureCase{"not_authorized_plain", 400,
                    R"({"__type":"NotAuthorizedException","message":"Incorrect username or password."})",
                    "wrong_password", kWrongPassword},
        FailureCase{"not_authorized_without_message", 400, R"({"__type":"NotAuthorizedException"})", "wrong_password",
                    kWrongPassword},
        FailureCase{"user_not_found", 400, R"({"__type":"UserNotFoundException"})", "wrong_password", kWrongPassword},
        FailureCase{"unconfirmed", 400, R"({"__type":"UserNotConfirmedException"})", "unconfirmed",
                    "Confirm your email first: enter the code we sent you."},
        FailureCase{"weak_password", 400, R"({"__type":"InvalidPasswordException","message":"too short"})",
                    "weak_password",
                    "Use a password of at least 10 characters, with upper and lower case letters and a number."},
        FailureCase{"invalid_parameter_message", 400,
                    R"({"__type":"InvalidParameterException","message":"Username should be an email."})", "invalid",
                    "Username should be an email."},
        FailureCase{"invalid_parameter_no_message", 400, R"({"__type":"InvalidParameterException"})", "invalid", ""},
        FailureCase{"invalid_parameter_numeric_message", 400, R"({"__type":"InvalidParameterException","message":7})",
                    "invalid", ""},
        FailureCase{"limit_exceeded", 400, R"({"__type":"LimitExceededException"})", "slow_down", kSlowDown},
        FailureCase{"too_many_requests", 429, R"({"__type":"TooManyRequestsException"})", "slow_down", kSlowDown},
        FailureCase{"too_many_failed_attempts", 400, R"({"__type":"TooManyFailedAttemptsException"})", "slow_down",
                    kSlowDown},
        FailureCase{"namespaced_type", 400,
                    R"({"__type":"com.amazonaws.cognito#a.b#CodeMismatchException","message":"m"})", "wrong_code",
                    "That code isn't right. Check the email and try again."},
        FailureCase{"type_ending_in_hash", 400, R"({"__type":"CodeMismatchException#"})", "account_error",
                    kAccountError},
        FailureCase{"type_other_case", 400, R"({"__type":"codemismatchexception"})", "account_error", kAccountError},
        FailureCase{"unknown_type", 400, R"({"__type":"ResourceNotFoundException","message":"pool"})", "account_error",
                    kAccountError},
        FailureCase{"type_not_a_string", 400, R"({"__type":["CodeMismatchException"]})", "account_error",
                    kAccountError},
        FailureCase{"no_type", 500, R"({"message":"internal"})", "account_error", kAccountError},
        FailureCase{"array_answer", 400, R"([{"__type":"CodeMismatchException"}])", "account_error", kAccountError},
        FailureCase{"empty_body", 502, "", "account_error", kAccountError},
        FailureCase{"html_body", 503, "<html><body>Service Unavailable</body></html>", "account_error", kAccountError},
        FailureCase{"redirect_status", 302, R"({"__type":"CodeMismatchException"})", "wrong_code",
                    "That code isn't right. Check the email and try again."}),
    test::LabelOf());

// One call sends exactly one request. It goes to the explicit endpoint, with the JSON 1.1 content
// type, a target header made of the service prefix plus the operation name, and no Authorization
// header.
TEST(CognitoCall, SendsOnePostWithTheOperationHeadersAndACompactSortedBody) {
  auto http = std::make_shared<test::ScriptedHttp>();
  http->then_status(200, R"({"UserSub":"abc"})");
  auto state = account_state(http, local_server());
  // The body is given out of key order and with a non-ASCII value. The expected text below
  // therefore shows keys sorted at every depth, no spaces, and é kept as raw UTF-8 rather than
  // escaped.
  Json body = {{"Username", "a@b.c"}, {"ClientId", "client-1"}, {"AuthParameters", {{"Z", 1}, {"A", "é"}}}};
  auto answer = cognito_call(*state, "SignUp", body);
  ASSERT_TRUE(answer.has_value());
  // A success answer comes back parsed into JSON.
  EXPECT_EQ(*answer, Json({{"UserSub", "abc"}}));

  auto sent = http->sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].url, "http://127.0.0.1:9229/");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/x-amz-json-1.1");
  EXPECT_EQ(sent[0].header("X-Amz-Target"), "AWSCognitoIdentityProviderService.SignUp");
  EXPECT_EQ(sent[0].header("Authorization"), "");
  EXPECT_EQ(sent[0].body, R"({"AuthParameters":{"A":"é","Z":1},"ClientId":"client-1","Username":"a@b.c"})");
}

// A 2xx answer whose body is empty, HTML or cut-off JSON is still a success, read as JSON null
// rather than an error. A fresh client per body keeps the scripted answers apart.
TEST(CognitoCall, SuccessAnswersThatAreNotJsonReadAsNull) {
  for (const char* body : {"", "<html></html>", "{\"a\":"}) {
    auto http = std::make_shared<test::ScriptedHttp>();
    http->then_status(200, body);
    auto state = account_state(http, local_server());
    auto answer = cognito_call(*state, "ForgotPassword", Json::object());
    ASSERT_TRUE(answer.has_value()) << body;
    EXPECT_TRUE(answer->is_null()) << body;
  }
}

// Without server settings the call fails with no_server before any request is built, so the
// scripted client records nothing.
TEST(CognitoCall, WithoutServerSettingsSendsNothing) {
  auto http = std::make_shared<test::ScriptedHttp>();
  auto state = account_state(http, std::nullopt);
  auto answer = cognito_call(*state, "SignUp", Json::object());
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(app_error_code(answer.error()), "no_server");
  EXPECT_EQ(app_error_message(answer.error()), "This copy of Tallybrook isn't connected to a Tallybrook server yet.");
  EXPECT_TRUE(http->sent().empty());
}

// With the explicit endpoint cleared, the URL is built from the region: eu-west-2 gives the public
// regional endpoint in the expected text.
TEST(CognitoCall, UsesTheRegionsPublicEndpointWithoutAnExplicitOne) {
  auto http = std::make_shared<test::ScriptedHttp>();
  http->then_status(200, "{}");
  Server server = local_server();
  server.cognito_url.reset();
  auto state = account_state(http, server);
  ASSERT_TRUE(cognito_call(*state, "SignUp", Json::object()).has_value());
  EXPECT_EQ(http->sent().at(0).url, "https://cognito-idp.eu-west-2.amazonaws.com/");
}

// The two scripted transport failures, an unreachable host and a timeout, are consumed in order by
// the two calls, and each maps to offline with the same message.
TEST(CognitoCall, NetworkFailuresAreOffline) {
  const char* kOffline = "Couldn't reach Tallybrook. Check your internet connection.";
  auto http = std::make_shared<test::ScriptedHttp>();
  http->then_unreachable();
  http->then(std::unexpected(HttpFailure{"Operation timed out", true}));
  auto state = account_state(http, local_server());
  for (int i = 0; i < 2; ++i) {
    auto answer = cognito_call(*state, "InitiateAuth", Json::object());
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(app_error_code(answer.error()), "offline");
    EXPECT_EQ(app_error_message(answer.error()), kOffline);
  }

  // The real client: an endpoint that does not parse, and a port where nothing listens.
  auto curl = make_http_client("Tallybrook", std::chrono::seconds(5));
  // The real HTTP client must be creatable here. The loop then shows that an endpoint that cannot
  // be parsed as a URL is reported as offline, the same way as a loopback port with nothing
  // listening.
  ASSERT_TRUE(curl.has_value());
  for (const char* url : {"http://[::1", "not a url at all", "http://127.0.0.1:1/"}) {
    Server server = local_server();
    server.cognito_url = url;
    auto real = account_state(*curl, server);
    auto answer = cognito_call(*real, "InitiateAuth", Json::object());
    ASSERT_FALSE(answer.has_value()) << url;
    EXPECT_EQ(app_error_code(answer.error()), "offline") << url;
  }
}

// One email input and its expected normal form; an empty optional means normalize_email must
// refuse it.
struct EmailCase {
  const char* label;
  std::string text;
  std::optional<std::string> normal;  // none: refused
};

class EmailForms : public ::testing::TestWithParam<EmailCase> {};

// Accepted inputs must give exactly the normal form. Refused ones must all give an Invalid error
// with the code invalid and the same prompt message, whatever the reason for refusal.
TEST_P(EmailForms, TrimsLowerCasesAndRefuses) {
  auto result = normalize_email(GetParam().text);
  if (GetParam().normal) {
    ASSERT_TRUE(result.has_value()) << GetParam().text;
    EXPECT_EQ(*result, *GetParam().normal);
  } else {
    ASSERT_FALSE(result.has_value()) << *result;
    EXPECT_EQ(result.error().kind(), ErrorKind::Invalid);
    EXPECT_EQ(app_error_code(result.error()), "invalid");
    EXPECT_EQ(app_error_message(result.error()), "Enter your email address");
  }
}

// Builds a valid address of exactly `bytes` bytes by padding the local part with 'a'.
// "@example.com" is 12 bytes, so of_length(254) is 242 'a's followed by the domain.
std::string of_length(std::size_t bytes) {
  std::string local(bytes - std::string("@example.com").size(), 'a');
  return local + "@example.com";
}

// Leading and trailing white space is trimmed, including no-break, ideographic and line separator
// characters, but any white space inside refuses the input. An '@' is required, and invalid UTF-8
// is refused. The limit is 254 bytes, checked after trimming and lower-casing, so blanks around a
// 254-byte address are fine while 255 bytes is refused. In grows_past_limit the input is 2 + 252 =
// 254 bytes, but U+0130 lowers to three bytes, making 255.
INSTANTIATE_TEST_SUITE_P(
    Texts, EmailForms,
    ::testing::Values(EmailCase{"plain", "ann@example.com", "ann@example.com"},
                      EmailCase{"capitals_and_blanks", "  Ann.Lee@Example.COM \t\n", "ann.lee@example.com"},
                      EmailCase{"unicode_white_space_around", "\u3000\u00a0Bo@x.io\u2028", "bo@x.io"},
                      // Full lower-casing: U+0130 becomes "i" with a combining dot; a word-final capital sigma
                      // becomes the final form, one inside a word the ordinary one.
                      EmailCase{"full_lower_casing", "\u0130\u03a3\u03a3@X.Y", "i\u0307\u03c3\u03c2@x.y"},
                      EmailCase{"no_at", "ann.example.com", std::nullopt}, EmailCase{"empty", "", std::nullopt},
                      EmailCase{"only_blanks", " \u00a0 ", std::nullopt},
                      EmailCase{"blank_inside", "ann lee@example.com", std::nullopt},
                      EmailCase{"no_break_space_inside", "ann\u00a0lee@example.com", std::nullopt},
                      EmailCase{"line_break_inside", "ann@exa\nmple.com", std::nullopt},
                      EmailCase{"bytes_254", "  " + of_length(254) + " ", of_length(254)},
                      EmailCase{"bytes_255", of_length(255), std::nullopt},
                      // Lower-casing can lengthen the text: the limit applies to the result.
                      EmailCase{"grows_past_limit", "\u0130" + of_length(252), std::nullopt},
                      EmailCase{"not_utf8", std::string("ann\xff@example.com"), std::nullopt}),
    test::LabelOf());

}  // namespace
}  // namespace tb
