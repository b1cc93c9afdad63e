// The account commands against a scripted service: their request bodies, local refusals and sign-out.

#include <gtest/gtest.h>

#include "account/account_commands.h"
#include "account/account_info.h"
#include "account/session.h"
#include "support/cases.h"
#include "support/memory_secrets.h"
#include "support/scripted_http.h"

namespace tb {
namespace {

// Each test gets a fresh state; the same MemorySecrets and ScriptedHttp are held here and in
// `state`, so a test scripts and inspects exactly what the commands use.
struct Account {
  Account() {
    state.server = Server{"http://127.0.0.1:9", "local", "client-1", "http://127.0.0.1:9229/"};
    state.keys = keys;
    state.http = http;
  }
  std::shared_ptr<test::MemorySecrets> keys = std::make_shared<test::MemorySecrets>();
  std::shared_ptr<test::ScriptedHttp> http = std::make_shared<test::ScriptedHttp>();
  AccountState state;
};

using Command = std::function<Result<void>(AccountState&)>;

// `body` is compared byte for byte, so key order, escaping and whitespace in the request all
// matter.
struct BodyCase {
  const char* label;
  Command run;
  const char* operation;
  const char* body;  // the exact request text
};

class CommandBodies : public ::testing::TestWithParam<BodyCase> {};

// One 200 answer is queued; the command must send exactly one request, name its operation in the
// target header, and store neither a refresh token nor an account.
TEST_P(CommandBodies, SendOneRequestOfTheRightForm) {
  const BodyCase& c = GetParam();
  Account a;
  a.http->then_status(200, R"({"CodeDeliveryDetails":{}})");
  ASSERT_TRUE(c.run(a.state).has_value());
  auto sent = a.http->sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("X-Amz-Target"), std::string("AWSCognitoIdentityProviderService.") + c.operation);
  EXPECT_EQ(sent[0].body, c.body);
  EXPECT_FALSE(a.keys->peek(kRefreshTokenEntry) || a.keys->peek(kAccountEntry));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandBodies,
    ::testing::Values(
        BodyCase{
            "sign_up_normalises_the_email_and_trims_the_name",
            [](AccountState& s) { return account_sign_up(s, "  Ann Lee\u00a0", " Ann@Example.COM ", " pw "); },
            "SignUp",
            R"({"ClientId":"client-1","Password":" pw ","UserAttributes":[{"Name":"email","Value":"ann@example.com"},)"
            R"({"Name":"name","Value":"Ann Lee"}],"Username":"ann@example.com"})"},
        BodyCase{"confirm_trims_the_code", [](AccountState& s) { return account_confirm(s, "A@B.C", " 123456\n"); },
                 "ConfirmSignUp", R"({"ClientId":"client-1","ConfirmationCode":"123456","Username":"a@b.c"})"},
        BodyCase{"confirm_sends_an_empty_code", [](AccountState& s) { return account_confirm(s, "a@b.c", " \t"); },
                 "ConfirmSignUp", R"({"ClientId":"client-1","ConfirmationCode":"","Username":"a@b.c"})"},
        BodyCase{"resend", [](AccountState& s) { return account_resend_code(s, "\tA@B.C"); }, "ResendConfirmationCode",
                 R"({"ClientId":"client-1","Username":"a@b.c"})"},
        BodyCase{"forgot", [](AccountState& s) { return account_forgot_password(s, "A@B.C"); }, "ForgotPassword",
                 R"({"ClientId":"client-1","Username":"a@b.c"})"},
        BodyCase{
            "reset_trims_the_code_but_not_the_password",
            [](AccountState& s) { return account_reset_password(s, "A@B.C", "654321 ", "  New pass 1 "); },
            "ConfirmForgotPassword",
            R"({"ClientId":"client-1","ConfirmationCode":"654321","Password":"  New pass 1 ","Username":"a@b.c"})"}),
    test::LabelOf());

// `with_server` false removes the server, to show which check a command makes first.
struct RefusalCase {
  const char* label;
  Command run;
  bool with_server;
  const char* code;
  const char* message;
};

class LocalRefusals : public ::testing::TestWithParam<RefusalCase> {};

// A refusal must come before any request is sent.
TEST_P(LocalRefusals, ComeInTheirOrderAndSendNothing) {
  const RefusalCase& c = GetParam();
  Account a;
  if (!c.with_server) a.state.server.reset();
  auto done = c.run(a.state);
  ASSERT_FALSE(done.has_value());
  EXPECT_EQ(app_error_code(done.error()), c.code);
  EXPECT_EQ(app_error_message(done.error()), c.message);
  EXPECT_TRUE(a.http->sent().empty());
}

constexpr const char* kNoServer = "This copy of Tallybrook isn't connected to a Tallybrook server yet.";
// Shows the name limit counts characters, not bytes: k80 passes, k80 + "b" (81 characters) is
// refused.
const std::string k80 = std::string(79, 'a') + "\u00e9";  // 80 characters, 81 bytes

// sign_up checks email, then name, then the server; the other commands check the server before the
// email. An em space alone counts as no name.
INSTANTIATE_TEST_SUITE_P(
    Commands, LocalRefusals,
    ::testing::Values(
        RefusalCase{"sign_up_email_before_server",
                    [](AccountState& s) { return account_sign_up(s, "Ann", "no-at-sign", "pw"); }, false, "invalid",
                    "Enter your email address"},
        RefusalCase{"sign_up_name_before_server",
                    [](AccountState& s) { return account_sign_up(s, " \u2003 ", "a@b.c", "pw"); }, false, "invalid",
                    "Enter your name"},
        RefusalCase{"sign_up_server_after_checks",
                    [](AccountState& s) { return account_sign_up(s, "Ann", "a@b.c", "pw"); }, false, "no_server",
                    kNoServer},
        RefusalCase{"sign_up_name_of_81", [](AccountState& s) { return account_sign_up(s, k80 + "b", "a@b.c", "pw"); },
                    true, "invalid", "Enter your name"},
        RefusalCase{"confirm_server_before_email", [](AccountState& s) { return account_confirm(s, "bad", "1"); },
                    false, "no_server", kNoServer},
        RefusalCase{"confirm_bad_email", [](AccountState& s) { return account_confirm(s, "a b@c", "1"); }, true,
                    "invalid", "Enter your email address"},
        RefusalCase{"resend_server_before_email", [](AccountState& s) { return account_resend_code(s, ""); }, false,
                    "no_server", kNoServer},
        RefusalCase{"resend_bad_email", [](AccountState& s) { return account_resend_code(s, ""); }, true, "invalid",
                    "Enter your email address"},
        RefusalCase{"forgot_server_before_email", [](AccountState& s) { return account_forgot_password(s, ""); }, false,
                    "no_server", kNoServer},
        RefusalCase{"forgot_bad_email", [](AccountState& s) { return account_forgot_password(s, "x"); }, true,
                    "invalid", "Enter your email address"},
        RefusalCase{"reset_server_before_email",
                    [](AccountState& s) { return account_reset_password(s, "", "1", "p"); }, false, "no_server",
                    kNoServer},
        RefusalCase{"reset_bad_email", [](AccountState& s) { return account_reset_password(s, "", "1", "p"); }, true,
                    "invalid", "Enter your email address"}),
    test::LabelOf());

// Outer spaces are trimmed before the limit applies: the raw name is 83 characters, the trimmed
// one 80.
TEST(SignUp, AcceptsANameOfEightyCharacters) {
  Account a;
  a.http->then_status(200, "{}");
  ASSERT_TRUE(account_sign_up(a.state, "  " + k80 + " ", "a@b.c", "pw").has_value());
  EXPECT_NE(a.http->sent().at(0).body.find(k80), std::string::npos);
}

// A 400 with UsernameExistsException must reach the caller as the "exists" code.
TEST(SignUp, ServiceRefusalsReachTheCaller) {
  Account a;
  a.http->then_status(400, R"({"__type":"UsernameExistsException","message":"User already exists"})");
  auto done = account_sign_up(a.state, "Ann", "a@b.c", "pw");
  ASSERT_FALSE(done.has_value());
  EXPECT_EQ(app_error_code(done.error()), "exists");
}

struct SignOutCase {
  const char* label;
  bool with_server;
  bool with_token;
  // With 0 the revocation request is made to fail as unreachable.
  long revoke_status;  // 0: unreachable
  bool revokes;        // a RevokeToken request is sent
};

class SignOuts : public ::testing::TestWithParam<SignOutCase> {};

// Sign-out succeeds in every case; RevokeToken is sent only with both a server and a stored
// refresh token, and afterwards both key entries and the cached access token are gone.
TEST_P(SignOuts, ForgetTheSignInWhateverTheRevocationDoes) {
  const SignOutCase& c = GetParam();
  Account a;
  if (!c.with_server) a.state.server.reset();
  if (c.with_token) a.keys->put(kRefreshTokenEntry, "refresh-1");
  a.keys->put(kAccountEntry, R"({"id":"u1","email":"a@b.c","name":null})");
  cache_access_token(a.state, "access-1", 3600);
  if (c.revoke_status == 0)
    a.http->then_unreachable();
  else
    a.http->then_status(c.revoke_status, R"({"__type":"InternalErrorException"})");

  ASSERT_TRUE(account_sign_out(a.state).has_value());
  auto sent = a.http->sent();
  ASSERT_EQ(sent.size(), c.revokes ? 1u : 0u);
  if (c.revokes) {
    EXPECT_EQ(sent[0].header("X-Amz-Target"), "AWSCognitoIdentityProviderService.RevokeToken");
    EXPECT_EQ(sent[0].body, R"({"ClientId":"client-1","Token":"refresh-1"})");
  }
  EXPECT_FALSE(a.keys->peek(kRefreshTokenEntry));
  EXPECT_FALSE(a.keys->peek(kAccountEntry));
  // The cached token is read under its mutex, as the commands use it.
  std::lock_guard lock(a.state.token_mutex);
  EXPECT_FALSE(a.state.token);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignOuts,
                         ::testing::Values(SignOutCase{"revoked", true, true, 200, true},
                                           SignOutCase{"revocation_refused", true, true, 400, true},
                                           SignOutCase{"offline", true, true, 0, true},
                                           SignOutCase{"no_server", false, true, 200, false},
                                           SignOutCase{"no_refresh_token", true, false, 200, false}),
                         test::LabelOf());

// The read failure stays in force for the second sign-out, which fails only because deleting the
// account entry fails, giving the "keychain" code.
TEST(SignOut, KeyStoreFailuresAreReported) {
  Account a;
  a.keys->put(kRefreshTokenEntry, "refresh-1");
  a.keys->fail_get(kRefreshTokenEntry);  // the read failing only skips the revocation
  a.http->then_status(200, "{}");
  ASSERT_TRUE(account_sign_out(a.state).has_value());
  EXPECT_TRUE(a.http->sent().empty());

  a.keys->fail_delete(kAccountEntry);
  auto done = account_sign_out(a.state);
  ASSERT_FALSE(done.has_value());
  EXPECT_EQ(app_error_code(done.error()), "keychain");
}

}  // namespace
}  // namespace tb
