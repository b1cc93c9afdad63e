// The sign-in state: token lifetimes, the access token's renewal and its failures.

#include <gtest/gtest.h>

#include <limits>

#include "account/account_info.h"
#include "account/session.h"
#include "support/cases.h"
#include "support/manual_clock.h"
#include "support/memory_secrets.h"
#include "support/scripted_http.h"

namespace tb {
namespace {

using namespace std::chrono_literals;

struct Session {
  Session() {
    state.server = Server{"http://127.0.0.1:9", "local", "client-1", "http://127.0.0.1:9229/"};
    state.keys = keys;
    state.http = http;
    state.clock = clock;
  }
  void signed_in() {
    keys->put(kRefreshTokenEntry, "refresh-1");
    keys->put(kAccountEntry, R"({"id":"u1","email":"a@b.c","name":null})");
  }
  std::shared_ptr<test::MemorySecrets> keys = std::make_shared<test::MemorySecrets>();
  std::shared_ptr<test::ScriptedHttp> http = std::make_shared<test::ScriptedHttp>();
  std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
  AccountState state;
};

std::string refresh_answer(const std::string& access, const std::string& expires_in_json) {
  std::string result = R"({"AuthenticationResult":{"AccessToken":")" + access + R"(","IdToken":"id")";
  if (!expires_in_json.empty()) result += R"(,"ExpiresIn":)" + expires_in_json;
  return result + "}}";
}

struct LifetimeCase {
  const char* label;
  const char* expires_in;       // JSON text of ExpiresIn, empty for none
  std::chrono::seconds usable;  // how long the cached token is answered from memory
};

class TokenLifetimes : public ::testing::TestWithParam<LifetimeCase> {};

TEST_P(TokenLifetimes, CacheUntilSixtySecondsBeforeTheStatedExpiry) {
  const LifetimeCase& c = GetParam();
  Session s;
  s.signed_in();
  s.http->then_status(200, refresh_answer("access-1", c.expires_in));
  s.http->then_status(200, refresh_answer("access-2", "3600"));

  ASSERT_EQ(get_access_token(s.state).value(), "access-1");
  if (c.usable > 0s) {
    s.clock->advance(c.usable - 1ns);
    EXPECT_EQ(get_access_token(s.state).value(), "access-1");
    EXPECT_EQ(s.http->sent().size(), 1u);
    s.clock->advance(1ns);  // exactly at the expiry the cached token is no longer used
  }
  EXPECT_EQ(get_access_token(s.state).value(), "access-2");
  EXPECT_EQ(s.http->sent().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(ExpiresIn, TokenLifetimes,
                         ::testing::Values(LifetimeCase{"hour", "3600", 3540s}, LifetimeCase{"sixty_one", "61", 1s},
                                           LifetimeCase{"sixty", "60", 0s}, LifetimeCase{"ten", "10", 0s},
                                           LifetimeCase{"zero", "0", 0s}, LifetimeCase{"missing", "", 3540s},
                                           LifetimeCase{"negative", "-5", 3540s},
                                           LifetimeCase{"fractional", "120.5", 3540s},
                                           LifetimeCase{"text", "\"120\"", 3540s}, LifetimeCase{"null", "null", 3540s},
                                           LifetimeCase{"beyond_64_bits", "1e30", 3540s}),
                         test::LabelOf());

TEST(TokenLifetime, HugeLifetimesDoNotOverflowTheClock) {
  Session s;
  cache_access_token(s.state, "access", std::numeric_limits<std::uint64_t>::max());
  s.clock->advance(24h * 365 * 50);
  EXPECT_EQ(get_access_token(s.state).value(), "access");
  EXPECT_TRUE(s.http->sent().empty());
}

TEST(AccessToken, RefreshSendsTheStoredTokenAndKeepsItWhenAnotherComesBack) {
  Session s;
  s.signed_in();
  s.http->then_status(
      200, R"({"AuthenticationResult":{"AccessToken":"access-1","RefreshToken":"refresh-2","ExpiresIn":3600}})");
  ASSERT_EQ(get_access_token(s.state).value(), "access-1");
  auto sent = s.http->sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("X-Amz-Target"), "AWSCognitoIdentityProviderService.InitiateAuth");
  EXPECT_EQ(
      sent[0].body,
      R"({"AuthFlow":"REFRESH_TOKEN_AUTH","AuthParameters":{"REFRESH_TOKEN":"refresh-1"},"ClientId":"client-1"})");
  EXPECT_EQ(s.keys->peek(kRefreshTokenEntry), "refresh-1");
}

TEST(AccessToken, SignedOutWithoutAStoredRefreshToken) {
  Session s;
  auto token = get_access_token(s.state);
  ASSERT_FALSE(token.has_value());
  EXPECT_EQ(app_error_code(token.error()), "signed_out");
  EXPECT_EQ(app_error_message(token.error()), "Sign in to Tallybrook to connect banks.");
  EXPECT_TRUE(s.http->sent().empty());
}

TEST(AccessToken, KeyStoreFailuresPassThroughAndTouchNothing) {
  Session s;
  s.signed_in();
  s.keys->fail_get(kRefreshTokenEntry);
  auto token = get_access_token(s.state);
  ASSERT_FALSE(token.has_value());
  EXPECT_EQ(app_error_code(token.error()), "keychain");
  EXPECT_TRUE(s.http->sent().empty());
  EXPECT_TRUE(s.keys->peek(kAccountEntry).has_value());
}

TEST(AccessToken, NoServerSettingsAfterTheStoredToken) {
  Session s;
  s.state.server.reset();
  auto token = get_access_token(s.state);
  EXPECT_EQ(app_error_code(token.error()), "signed_out");  // signed out is told first
  s.signed_in();
  token = get_access_token(s.state);
  EXPECT_EQ(app_error_code(token.error()), "no_server");
  EXPECT_TRUE(s.keys->peek(kRefreshTokenEntry).has_value());
}

struct RefreshFailureCase {
  const char* label;
  long status;
  const char* body;  // empty with status 0: unreachable
  const char* code;
  const char* message;
  bool forgets;  // the stored sign-in is removed
};

class RefreshFailures : public ::testing::TestWithParam<RefreshFailureCase> {};

TEST_P(RefreshFailures, ForgetTheSignInOnlyWhenTheServiceRejectsIt) {
  const RefreshFailureCase& c = GetParam();
  Session s;
  s.signed_in();
  cache_access_token(s.state, "old", 0);  // an expired token is dropped by a rejected refresh too
  if (c.status == 0)
    s.http->then_unreachable();
  else
    s.http->then_status(c.status, c.body);

  auto token = get_access_token(s.state);
  ASSERT_FALSE(token.has_value());
  EXPECT_EQ(app_error_code(token.error()), c.code);
  EXPECT_EQ(app_error_message(token.error()), c.message);
  EXPECT_EQ(s.keys->peek(kRefreshTokenEntry).has_value(), !c.forgets);
  EXPECT_EQ(s.keys->peek(kAccountEntry).has_value(), !c.forgets);
  std::lock_guard lock(s.state.token_mutex);
  EXPECT_EQ(s.state.token.has_value(), !c.forgets);
}

constexpr const char* kExpired = "Your sign-in has expired. Sign in to Tallybrook again.";

INSTANTIATE_TEST_SUITE_P(
    Answers, RefreshFailures,
    ::testing::Values(
        RefreshFailureCase{"revoked", 400,
                           R"({"__type":"NotAuthorizedException","message":"Refresh Token has been revoked"})",
                           "signed_out", kExpired, true},
        RefreshFailureCase{"not_authorized", 400, R"({"__type":"NotAuthorizedException","message":"nope"})",
                           "signed_out", kExpired, true},
        RefreshFailureCase{"user_gone", 400, R"({"__type":"UserNotFoundException"})", "signed_out", kExpired, true},
        RefreshFailureCase{"offline", 0, "", "offline", "Couldn't reach Tallybrook. Check your internet connection.",
                           false},
        RefreshFailureCase{"throttled", 400, R"({"__type":"TooManyRequestsException"})", "slow_down",
                           "Too many tries. Wait a few minutes and try again.", false},
        RefreshFailureCase{"server_error", 500, "oops", "account_error",
                           "Couldn't reach your Tallybrook account. Try again.", false},
        RefreshFailureCase{"no_access_token", 200, R"({"AuthenticationResult":{"IdToken":"x"}})", "signed_out",
                           "Sign in to Tallybrook again.", false},
        RefreshFailureCase{"access_token_not_text", 200, R"({"AuthenticationResult":{"AccessToken":5}})", "signed_out",
                           "Sign in to Tallybrook again.", false},
        RefreshFailureCase{"result_not_object", 200, R"({"AuthenticationResult":"x"})", "signed_out",
                           "Sign in to Tallybrook again.", false},
        RefreshFailureCase{"challenge", 200, R"({"ChallengeName":"SMS_MFA"})", "signed_out",
                           "Sign in to Tallybrook again.", false},
        RefreshFailureCase{"empty_success", 200, "", "signed_out", "Sign in to Tallybrook again.", false}),
    test::LabelOf());

TEST(AccessToken, ARejectedRefreshWhoseRemovalFailsReportsTheKeyStoreError) {
  Session s;
  s.signed_in();
  cache_access_token(s.state, "old", 0);
  s.keys->fail_delete(kRefreshTokenEntry);
  s.http->then_status(400, R"({"__type":"NotAuthorizedException","message":"Refresh Token has been revoked"})");
  auto token = get_access_token(s.state);
  ASSERT_FALSE(token.has_value());
  EXPECT_EQ(app_error_code(token.error()), "keychain");
  EXPECT_TRUE(s.keys->peek(kAccountEntry).has_value());  // stopped at the first failing step
  std::lock_guard lock(s.state.token_mutex);
  EXPECT_FALSE(s.state.token.has_value());
}

TEST(ForgetSession, DeletesBothEntriesAndStopsAtTheFirstFailure) {
  Session s;
  s.signed_in();
  s.keys->put("database-key", "k");
  ASSERT_TRUE(forget_session(s.state).has_value());
  EXPECT_FALSE(s.keys->peek(kRefreshTokenEntry));
  EXPECT_FALSE(s.keys->peek(kAccountEntry));
  EXPECT_TRUE(s.keys->peek("database-key"));
  EXPECT_TRUE(forget_session(s.state).has_value());  // nothing left to delete still succeeds

  s.signed_in();
  s.keys->fail_delete(kAccountEntry);
  auto forgotten = forget_session(s.state);
  ASSERT_FALSE(forgotten.has_value());
  EXPECT_EQ(app_error_code(forgotten.error()), "keychain");
  EXPECT_FALSE(s.keys->peek(kRefreshTokenEntry));
}

struct IdTokenCase {
  const char* label;
  const char* token;
  const char* claims;  // JSON text, "null" when unreadable
};

class IdTokens : public ::testing::TestWithParam<IdTokenCase> {};

TEST_P(IdTokens, DecodeThePayloadStrictly) {
  EXPECT_EQ(decode_id_token(GetParam().token), *read_json(GetParam().claims));
}

// {"sub":"u-1","email":"a@b.c"} = eyJzdWIiOiJ1LTEiLCJlbWFpbCI6ImFAYi5jIn0
INSTANTIATE_TEST_SUITE_P(
    Tokens, IdTokens,
    ::testing::Values(
        IdTokenCase{"three_parts", "h.eyJzdWIiOiJ1LTEiLCJlbWFpbCI6ImFAYi5jIn0.sig", R"({"sub":"u-1","email":"a@b.c"})"},
        IdTokenCase{"one_dot", "h.eyJzdWIiOiJ1LTEiLCJlbWFpbCI6ImFAYi5jIn0", R"({"sub":"u-1","email":"a@b.c"})"},
        IdTokenCase{"padding_removed", "h.eyJzdWIiOiJ1LTEifQ==.s", R"({"sub":"u-1"})"},
        IdTokenCase{"url_alphabet", "h.eyJrIjoiPz8_Pj4-In0.s", R"({"k":"???>>>"})"},
        IdTokenCase{"standard_alphabet_refused", "h.eyJrIjoiPz8/Pj4+In0.s", "null"},
        IdTokenCase{"leftover_bits_set", "h.eyJzdWIiOiJ1LTEifR.s", "null"},
        IdTokenCase{"impossible_length", "h.eyJzdWIiOiJ1LTEifQAAA.s", "null"},
        IdTokenCase{"no_dot", "eyJzdWIiOiJ1LTEifQ", "null"}, IdTokenCase{"empty_payload", "h..s", "null"},
        IdTokenCase{"not_json", "h.bm90IGpzb24.s", "null"},
        IdTokenCase{"array_payload", "h.WyJzdWIiXQ.s", R"(["sub"])"},
        IdTokenCase{"duplicate_claim", "h.eyJzdWIiOiJhIiwic3ViIjoiYiJ9.s", "null"}),
    test::LabelOf());

}  // namespace
}  // namespace tb
