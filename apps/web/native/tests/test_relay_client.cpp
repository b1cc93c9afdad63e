// The relay client: relay addresses, its requests and the errors its answers map to.

#include <gtest/gtest.h>

#include "bank/relay_client.h"
#include "platform/http_client.h"
#include "support/cases.h"
#include "support/relay_sandbox.h"

namespace tb {
namespace {

// One address case: the raw input, and the exact text normalize_relay_url must return, or nullopt
// when it must refuse.
struct UrlCase {
  std::string label;
  std::string input;
  std::optional<std::string> normalised;  // none: refused
};

class RelayUrls : public ::testing::TestWithParam<UrlCase> {};

// Accepted inputs must come back exactly as expected. Every refused input, whatever its reason,
// must give the same "invalid" code and the same fixed message.
TEST_P(RelayUrls, NormaliseOrRefuse) {
  const UrlCase& c = GetParam();
  auto got = normalize_relay_url(c.input);
  if (c.normalised) {
    // If a case is refused unexpectedly, the error's message is streamed into the failure, so the
    // output shows the reason.
    ASSERT_TRUE(got) << app_error_message(got.error());
    EXPECT_EQ(*got, *c.normalised);
  } else {
    ASSERT_FALSE(got) << *got;
    EXPECT_EQ(app_error_code(got.error()), "invalid");
    EXPECT_EQ(app_error_message(got.error()), "Enter the relay's https:// address");
  }
}

const std::string k292(292, 'a');  // "https://" + 292 bytes = 300

INSTANTIATE_TEST_SUITE_P(
    Addresses, RelayUrls,
    ::testing::Values(UrlCase{"blanks_and_two_slashes", "  https://relay.example.com//\t", "https://relay.example.com"},
                      UrlCase{"unicode_blanks_trimmed", "\u00a0https://relay.example.com/\u3000",
                              "https://relay.example.com"},
                      UrlCase{"path_kept", "https://relay.example.com/v1/", "https://relay.example.com/v1"},
                      UrlCase{"scheme_alone", "https://", std::nullopt},
                      UrlCase{"exactly_300_bytes", "https://" + k292 + "//", "https://" + k292},
                      UrlCase{"301_bytes", "https://" + k292 + "b", std::nullopt},
                      UrlCase{"localhost_port", "http://localhost:8787", "http://localhost:8787"},
                      UrlCase{"loopback_path", "http://127.0.0.1/relay/", "http://127.0.0.1/relay"},
                      UrlCase{"loopback_alone", "http://127.0.0.1", "http://127.0.0.1"},
                      UrlCase{"localhost_dot_suffix", "http://localhost.evil.com", std::nullopt},
                      UrlCase{"localhost_letter_suffix", "http://localhostx", std::nullopt},
                      UrlCase{"loopback_digit_suffix", "http://127.0.0.12", std::nullopt},
                      UrlCase{"plain_http_elsewhere", "http://relay.example.com", std::nullopt},
                      UrlCase{"space_inside", "https://relay example.com", std::nullopt},
                      UrlCase{"no_break_space_inside", "https://relay\u00a0example.com", std::nullopt},
                      UrlCase{"upper_case_scheme", "HTTPS://relay.example.com", std::nullopt},
                      UrlCase{"empty", "   ", std::nullopt},
                      UrlCase{"not_utf8", "https://relay\xff.com", std::nullopt}),
    test::LabelOf());

// relay_post against the sandbox: the request it sends and the mapping of every kind of answer.
class RelayPost : public ::testing::Test {
 protected:
  // One sandbox serves the whole suite. It is started with "access-1", the token post sends by
  // default; other tokens are refused as signed out.
  static void SetUpTestSuite() { sandbox_ = new test::RelaySandbox("--token access-1"); }
  static void TearDownTestSuite() {
    delete sandbox_;
    sandbox_ = nullptr;
  }
  void SetUp() override {
    // Loading an empty object resets the shared sandbox before each test, so requests()[0] is this
    // test's own first request.
    sandbox_->load(Json::object());
    // A fresh client with a 40-second timeout for each test; the slow-answer test builds its own
    // 300 ms client instead.
    auto client = make_http_client("Tallybrook", std::chrono::seconds(40));
    ASSERT_TRUE(client);
    http_ = *client;
  }
  // Wraps relay_post with the sandbox's address and a token callback that counts its calls in
  // token_asked_, so tests can tell whether the token was ever asked for.
  Result<Json> post(const std::string& path, const Json& body, std::string token = "access-1") {
    return relay_post(
        *http_, sandbox_->api_url(),
        [&] {
          ++token_asked_;
          return Result<std::string>(token);
        },
        path, body);
  }
  // Tells the sandbox how to answer. The specs in these tests set path, status, body, times/after,
  // delayMs, padBytes, chunked and dropConnection.
  void fault(Json spec) { sandbox_->control("fault", spec); }

  static test::RelaySandbox* sandbox_;
  std::shared_ptr<HttpClient> http_;
  int token_asked_ = 0;
};

test::RelaySandbox* RelayPost::sandbox_ = nullptr;

// The first request gets the sandbox's default link-token answer, the second a faulted 200. The
// recorded request must carry the bearer token, a JSON content type and POST, and the null cursor
// must arrive as JSON null rather than be dropped.
TEST_F(RelayPost, SendsBearerJsonWithSortedKeysAndReturnsTheAnswer) {
  auto got = post("/link/token", Json::object());
  ASSERT_TRUE(got) << app_error_message(got.error());
  EXPECT_TRUE((*got)["linkToken"].is_string());
  fault({{"path", "/transactions/sync"}, {"status", 200}, {"body", {{"hasMore", false}}}});
  ASSERT_TRUE(post("/transactions/sync", {{"token", "t"}, {"cursor", nullptr}}));

  auto sent = sandbox_->requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["bearer"], "access-1");
  EXPECT_EQ(sent[0]["contentType"], "application/json");
  EXPECT_EQ(sent[0]["method"], "POST");
  EXPECT_EQ(sent[1]["body"], (Json{{"cursor", nullptr}, {"token", "t"}}));
}

// The base address has leading blanks and trailing slashes. The recorded path has no doubled
// slash, so the base was normalised before "/link/token" was joined on.
TEST_F(RelayPost, BaseAddressIsNormalisedBeforeThePathIsAppended) {
  auto got = relay_post(
      *http_, "  " + sandbox_->api_url() + "//", [] { return Result<std::string>("access-1"); }, "/link/token",
      Json::object());
  ASSERT_TRUE(got) << app_error_message(got.error());
  EXPECT_EQ(sandbox_->requests()[0]["path"], "/link/token");
}

// One answer from the sandbox and the code, message and ErrorKind that relay_post must turn it
// into.
struct AnswerCase {
  std::string label;
  Json fault;  // the sandbox's answer to /item/remove
  std::string code;
  std::string message;
  ErrorKind kind;
};

// One byte more than the client reads, with the 14 bytes of {"padding":""} around the filler.
constexpr std::size_t kOverLimit = kMaxHttpBodyBytes - 13;
// The one message shared by both success cases that exceed the read limit.
const std::string kTooLarge =
    "The bank relay sent more than Tallybrook can read at once (over 64 MiB). Try again later.";

// Reuses RelayPost, with its shared sandbox and fresh client for each case, and adds a parameter.
class RelayAnswers : public RelayPost, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RelayAnswers, MapToTheirErrors) {
  const AnswerCase& c = GetParam();
  // Copied so the path can be added without touching the shared parameter.
  Json spec = c.fault;
  spec["path"] = "/item/remove";
  fault(spec);
  auto got = post("/item/remove", {{"token", "t"}});
  ASSERT_FALSE(got) << got->dump();
  EXPECT_EQ(got.error().kind(), c.kind);
  EXPECT_EQ(app_error_code(got.error()), c.code);
  EXPECT_EQ(app_error_message(got.error()), c.message);
}

// A 401 is always signed_out of kind Service, whatever its body. Other failures are Relay errors:
// the code is taken only when it is a string, even an empty one, and the message when present.
// Otherwise the result is relay_error with the generic message. A 302 counts as a failure because
// redirects are not followed. An oversized 200 is relay_too_large, with or without a length, but
// an oversized 401 or 500 keeps its usual mapping.
INSTANTIATE_TEST_SUITE_P(
    Failures, RelayAnswers,
    ::testing::Values(
        AnswerCase{"status_401_with_its_own_code",
                   {{"status", 401}, {"body", {{"code", "X"}, {"message", "m"}}}},
                   "signed_out",
                   "Sign in to Tallybrook again to keep your banks syncing.",
                   ErrorKind::Service},
        AnswerCase{"status_500_not_json",
                   {{"status", 500}, {"body", "<html>oops</html>"}},
                   "relay_error",
                   "The bank relay returned an error",
                   ErrorKind::Relay},
        AnswerCase{
            "status_500_empty", {{"status", 500}}, "relay_error", "The bank relay returned an error", ErrorKind::Relay},
        AnswerCase{"code_not_a_text",
                   {{"status", 500}, {"body", {{"code", 7}, {"message", "Relay is down"}}}},
                   "relay_error",
                   "Relay is down",
                   ErrorKind::Relay},
        AnswerCase{"code_and_message",
                   {{"status", 400}, {"body", {{"code", "ITEM_LOGIN_REQUIRED"}, {"message", "Sign in"}}}},
                   "ITEM_LOGIN_REQUIRED",
                   "Sign in",
                   ErrorKind::Relay},
        AnswerCase{"empty_code_kept",
                   {{"status", 502}, {"body", {{"code", ""}}}},
                   "",
                   "The bank relay returned an error",
                   ErrorKind::Relay},
        AnswerCase{"body_an_array",
                   {{"status", 503}, {"body", Json::array({1})}},
                   "relay_error",
                   "The bank relay returned an error",
                   ErrorKind::Relay},
        AnswerCase{"redirect_not_followed",
                   {{"status", 302}, {"body", ""}},
                   "relay_error",
                   "The bank relay returned an error",
                   ErrorKind::Relay},
        AnswerCase{"connection_dropped",
                   {{"dropConnection", true}},
                   "relay_unreachable",
                   "Couldn't reach the bank relay. Check your internet connection.",
                   ErrorKind::Relay},
        // The relay was reached: an answer too large to read is not a connection problem.
        AnswerCase{"success_over_the_limit_with_its_length",
                   {{"status", 200}, {"body", Json::object()}, {"padBytes", kOverLimit}},
                   "relay_too_large",
                   kTooLarge,
                   ErrorKind::Relay},
        AnswerCase{"success_over_the_limit_without_a_length",
                   {{"status", 200}, {"body", Json::object()}, {"padBytes", kOverLimit}, {"chunked", true}},
                   "relay_too_large",
                   kTooLarge,
                   ErrorKind::Relay},
        AnswerCase{"refused_token_over_the_limit",
                   {{"status", 401}, {"body", Json::object()}, {"padBytes", kOverLimit}},
                   "signed_out",
                   "Sign in to Tallybrook again to keep your banks syncing.",
                   ErrorKind::Service},
        AnswerCase{"failure_over_the_limit",
                   {{"status", 500}, {"body", {{"code", "X"}}}, {"padBytes", kOverLimit}, {"chunked", true}},
                   "relay_error",
                   "The bank relay returned an error",
                   ErrorKind::Relay}),
    test::LabelOf());

// The first fault answers once, with no body; the second applies after it, answering 204 with
// non-JSON text. Both count as success and yield JSON null.
TEST_F(RelayPost, EmptyOrNonJsonSuccessIsNull) {
  fault({{"path", "/item/remove"}, {"status", 200}, {"times", 1}});
  fault({{"path", "/item/remove"}, {"status", 204}, {"body", "not json"}, {"after", 1}});
  for (int i = 0; i < 2; ++i) {
    auto got = post("/item/remove", {{"token", "t"}});
    ASSERT_TRUE(got) << app_error_message(got.error());
    EXPECT_TRUE(got->is_null());
  }
}

// The sandbox refuses any token but "access-1"; the refusal is mapped like a 401, to signed_out of
// kind Service.
TEST_F(RelayPost, RefusedTokenIsSignedOut) {
  auto got = post("/link/token", Json::object(), "someone-else");
  ASSERT_FALSE(got);
  EXPECT_EQ(app_error_code(got.error()), "signed_out");
  EXPECT_EQ(got.error().kind(), ErrorKind::Service);
}

// With no address, relay_post fails with no_server. token_asked_ staying 0 shows the address is
// checked before the token callback runs.
TEST_F(RelayPost, NoAddressFailsBeforeTheTokenIsAsked) {
  auto got = relay_post(
      *http_, std::nullopt,
      [&] {
        ++token_asked_;
        return Result<std::string>("access-1");
      },
      "/link/token", Json::object());
  ASSERT_FALSE(got);
  EXPECT_EQ(app_error_code(got.error()), "no_server");
  EXPECT_EQ(app_error_message(got.error()), "This copy of Tallybrook isn't connected to a Tallybrook server yet.");
  EXPECT_EQ(token_asked_, 0);
}

// A token error comes back with its own message. A non-loopback http address is refused as
// invalid. A token holding CR LF fails as relay_unreachable, and the empty request log shows
// nothing reached the sandbox.
TEST_F(RelayPost, TokenAndAddressErrorsPassThroughWithoutARequest) {
  auto signed_out = relay_post(
      *http_, sandbox_->api_url(),
      [] { return Result<std::string>(fail(AppError::service("signed_out", "Sign in."))); }, "/link/token",
      Json::object());
  ASSERT_FALSE(signed_out);
  EXPECT_EQ(app_error_message(signed_out.error()), "Sign in.");

  auto bad_address = relay_post(
      *http_, std::string("http://relay.example.com"), [] { return Result<std::string>("access-1"); }, "/link/token",
      Json::object());
  ASSERT_FALSE(bad_address);
  EXPECT_EQ(app_error_code(bad_address.error()), "invalid");

  // A token that would break the header is never sent: it could smuggle in headers of its own.
  auto got = post("/link/token", Json::object(), "access-1\r\nX-Injected: 1");
  ASSERT_FALSE(got);
  EXPECT_EQ(app_error_code(got.error()), "relay_unreachable");
  EXPECT_NE(app_error_message(got.error()).find("Couldn't reach"), std::string::npos);
  EXPECT_TRUE(sandbox_->requests().empty());
}

// A 1500 ms delay against a 300 ms client timeout; the timeout must map to relay_unreachable, like
// a dropped connection.
TEST_F(RelayPost, SlowAnswerPastTheTimeOutIsUnreachable) {
  auto quick = make_http_client("Tallybrook", std::chrono::milliseconds(300));
  ASSERT_TRUE(quick);
  fault({{"path", "/link/token"}, {"delayMs", 1500}});
  auto got = relay_post(
      **quick, sandbox_->api_url(), [] { return Result<std::string>("access-1"); }, "/link/token", Json::object());
  ASSERT_FALSE(got);
  EXPECT_EQ(app_error_code(got.error()), "relay_unreachable");
}

// Loopback http passes address checks, but nothing listens on port 1, so the connection fails and
// maps to relay_unreachable.
TEST_F(RelayPost, NothingListensIsUnreachable) {
  auto got = relay_post(
      *http_, std::string("http://127.0.0.1:1"), [] { return Result<std::string>("access-1"); }, "/link/token",
      Json::object());
  ASSERT_FALSE(got);
  EXPECT_EQ(app_error_code(got.error()), "relay_unreachable");
}

// The written JSON keeps relayUrl before overridden. An empty config writes null and false.
TEST(BankConfigForm, KeysInDeclaredOrder) {
  EXPECT_EQ(to_json_text(write_bank_config({std::string("https://r.example"), true})),
            R"({"relayUrl":"https://r.example","overridden":true})");
  EXPECT_EQ(to_json_text(write_bank_config({})), R"({"relayUrl":null,"overridden":false})");
}

}  // namespace
}  // namespace tb
