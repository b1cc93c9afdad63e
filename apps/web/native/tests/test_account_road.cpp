// The account commands through the dispatcher against the account-service emulator.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>

#include "account/account_info.h"
#include "account/cognito_client.h"
#include "account/session.h"
#include "account/sign_in.h"
#include "app/command_table.h"
#include "core/dispatcher.h"
#include "support/cognito_emulator.h"
#include "support/manual_clock.h"
#include "support/memory_secrets.h"
#include "support/temp_dir.h"
#include "vault/passcode.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {
namespace {

using namespace std::chrono_literals;

// The account commands through the dispatcher against the local account-service emulator.
class AccountRoad : public test::EmulatorTest {
 protected:
  // Drives the account commands through a real Dispatcher against a shared emulator of the account
  // service, with fresh account state and a fresh command table for each test. Every call waits on
  // a promise for the dispatcher's callback and then checks the reply against secrets_, a
  // suite-wide set of passwords, codes and tokens; TearDownTestSuite checks the emulator's own
  // output against the same set. SignInRoad adds a vault store in a temporary folder that shares
  // the key store and clock, so sign-in can be checked against the stored owner, the key entries
  // and the cached token. fault_next injects refusals, delays and odd answers into the service.
  static void TearDownTestSuite() {
    std::string problem;
    if (const test::CognitoEmulator* emulator = test::shared_emulator(problem)) {
      // Nothing secret may reach the launcher's own output either.
      std::string output = emulator->output();
      // secrets_ is static, so this covers every secret any test of the suite used, including
      // codes fetched by code_for.
      for (const auto& secret : secrets_) {
        EXPECT_EQ(output.find(secret), std::string::npos) << "a secret reached the emulator's output";
      }
    }
  }

  // The early return skips the account setup when the base SetUp failed fatally.
  void SetUp() override {
    test::EmulatorTest::SetUp();
    if (HasFatalFailure()) return;
    // A 20-second time limit; AnAnswerSlowerThanTheTimeLimitIsOffline swaps in a 300 ms client to
    // reach the offline path.
    auto http = make_http_client("Tallybrook", 20s);
    ASSERT_TRUE(http.has_value());
    account_ = std::make_shared<AccountState>();
    // The server record carries the emulator's client id and URL;
    // CommandsRefuseLocallyWithoutTheService resets it to reach no_server.
    account_->server = Server{"http://127.0.0.1:9", "local", emulator_->client_id(), emulator_->url()};
    account_->keys = keys_;
    account_->http = *http;
    account_->clock = clock_;
    // The account state is registered before the dispatcher is built over states_; SignInRoad adds
    // its vault state to the same registry afterwards.
    states_.put(account_);
    // Commands run on two worker threads, while call blocks the test thread until each reply
    // arrives.
    dispatcher_ = std::make_unique<Dispatcher>(build_command_table(), states_, pool_);
  }

  // Every reply is checked for the secrets the test has used so far.
  CommandReply call(const std::string& name, Json args) {
    // The callback can run on a worker thread, and the promise carries its reply back to the test
    // thread.
    std::promise<CommandReply> answered;
    auto reply = answered.get_future();
    dispatcher_->handle_call(
        {name, std::move(args), [&answered](CommandReply r) { answered.set_value(std::move(r)); }});
    // A 60-second wait bounds a command that never answers; the Refused reply returned then makes
    // code_of report "unexpected: not answered", so the caller's check fails as well.
    if (reply.wait_for(60s) != std::future_status::ready) {
      ADD_FAILURE() << name << " was not answered";
      return {CommandReply::Kind::Refused, "not answered"};
    }
    CommandReply got = reply.get();
    // Only secrets recorded before this call are checked, which is why tests pass passwords
    // through password() before sending them and record returned tokens right after.
    for (const auto& secret : secrets_) {
      EXPECT_EQ(got.body.find(secret), std::string::npos) << name << " answered with a secret";
    }
    return got;
  }

  // The code of a command's error object, or "" when it succeeded with null.
  std::string code_of(const CommandReply& reply) {
    // A command that succeeds answers with the body null; any other Resolved body, or a Refused
    // reply, comes back as "unexpected: " followed by the body.
    if (reply.kind == CommandReply::Kind::Resolved && reply.body == "null") return "";
    if (reply.kind != CommandReply::Kind::Rejected) return "unexpected: " + reply.body;
    // A Rejected body is a JSON error object, and "unreadable" marks one that does not parse.
    auto error = read_json(reply.body);
    return error ? (*error)["code"].get<std::string>() : "unreadable";
  }

  // Reads the code the emulator sent to email and records it as a secret; when there is none the
  // failure is recorded and "000000" is returned so the calling command still runs.
  std::string code_for(const std::string& email) {
    auto code = emulator_->code_for(email);
    EXPECT_TRUE(code.has_value()) << "no code for " << email;
    if (!code) return "000000";
    secrets_.insert(*code);
    return *code;
  }

  // Records the text as a secret before it is first sent, so no later reply or emulator output may
  // contain it, and returns it unchanged.
  static std::string password(const std::string& text) {
    secrets_.insert(text);
    return text;
  }

  // Signs a new account up and confirms it.
  void confirmed_account(const std::string& email, const std::string& name, const std::string& pass) {
    // A failed ASSERT here ends only this helper; the calling test goes on and fails at its own
    // later checks.
    ASSERT_EQ(code_of(call("account_sign_up", {{"name", name}, {"email", email}, {"password", pass}})), "");
    ASSERT_EQ(code_of(call("account_confirm", {{"email", email}, {"code", code_for(email)}})), "");
  }

  // Shared by both fixtures for the whole run, so a secret from one test is still looked for in
  // later replies and in the teardown check.
  static std::set<std::string> secrets_;

  // The same key store and clock are handed to the account state and, in SignInRoad, to the vault
  // state, so entries and time agree between them.
  std::shared_ptr<test::MemorySecrets> keys_ = std::make_shared<test::MemorySecrets>();
  std::shared_ptr<test::ManualClock> clock_ = std::make_shared<test::ManualClock>();
  std::shared_ptr<AccountState> account_;
  StateRegistry states_;
  WorkerPool pool_{2};
  std::unique_ptr<Dispatcher> dispatcher_;
};

std::set<std::string> AccountRoad::secrets_;

TEST_F(AccountRoad, SignUpConfirmAndResend) {
  const std::string pass = password("Road pass 1 ");
  // Capitals and blanks in the email: the account is made for the normal form.
  ASSERT_EQ(
      code_of(call("account_sign_up", {{"name", " Rhoda "}, {"email", "  Road.One@Example.COM "}, {"password", pass}})),
      "");
  // The code went to the trimmed, lower-cased form of the address typed above.
  const std::string first = code_for("road.one@example.com");
  // A second sign-up for that same normal form is refused with exists.
  EXPECT_EQ(
      code_of(call("account_sign_up", {{"name", "Rhoda"}, {"email", "road.one@example.com"}, {"password", pass}})),
      "exists");

  // Picks a code sure to differ from the real one: 111111, or 222222 when the real code is 111111.
  std::string wrong = first == "111111" ? "222222" : "111111";
  EXPECT_EQ(code_of(call("account_confirm", {{"email", "road.one@example.com"}, {"code", wrong}})), "wrong_code");

  // Resend also accepts the address in other capitals; the new code is read only after it.
  ASSERT_EQ(code_of(call("account_resend_code", {{"email", "ROAD.ONE@example.com"}})), "");
  const std::string second = code_for("road.one@example.com");
  // The code is typed with blanks around it.
  EXPECT_EQ(code_of(call("account_confirm", {{"email", " Road.One@example.com"}, {"code", " " + second + "\n"}})), "");
  EXPECT_EQ(code_of(call("account_resend_code", {{"email", "road.one@example.com"}})), "invalid");  // already confirmed

  // The commands keep nothing on this computer.
  EXPECT_FALSE(keys_->peek(kRefreshTokenEntry) || keys_->peek(kAccountEntry));
}

TEST_F(AccountRoad, ForgotAndResetThePassword) {
  const std::string email = "road.reset@example.com";
  confirmed_account(email, "Rene", password("Old pass 12"));
  // The mixed-case address reaches the same account, because the code is then read for the
  // lower-case email.
  ASSERT_EQ(code_of(call("account_forgot_password", {{"email", "Road.Reset@Example.com"}})), "");
  const std::string code = code_for(email);
  const std::string fresh = password("New pass 34");
  std::string wrong = code == "111111" ? "222222" : "111111";
  EXPECT_EQ(code_of(call("account_reset_password", {{"email", email}, {"code", wrong}, {"password", fresh}})),
            "wrong_code");
  // The code followed by a blank is accepted, as in the confirm test.
  EXPECT_EQ(code_of(call("account_reset_password", {{"email", email}, {"code", code + " "}, {"password", fresh}})), "");
  // An address with no account answers wrong_password, the same code sign-in gives for an unknown
  // user.
  EXPECT_EQ(code_of(call("account_forgot_password", {{"email", "nobody.here@example.com"}})), "wrong_password");
}

TEST_F(AccountRoad, ServiceRefusalsAndFailuresMapThroughTheBridge) {
  struct Fault {
    const char* operation;
    Json fault;
    Json args;
    const char* command;
    const char* code;
  };
  // The weak password is recorded too, so it is checked against every reply.
  const Json sign_up_args = {{"name", "Fay"}, {"email", "road.faults@example.com"}, {"password", password("tiny Pw9")}};
  // Each entry pairs an injected service answer with the command that reaches that operation and
  // the app error code it must map to: a weak password to weak_password, a rate limit to
  // slow_down, an expired code to expired_code, and a 502 with an HTML body to account_error.
  const std::vector<Fault> faults{
      {"SignUp",
       {{"status", 400}, {"type", "InvalidPasswordException"}, {"message", "Password not long enough"}},
       sign_up_args,
       "account_sign_up",
       "weak_password"},
      {"ForgotPassword",
       {{"status", 400}, {"type", "LimitExceededException"}, {"message", "Attempt limit exceeded"}},
       {{"email", "road.faults@example.com"}},
       "account_forgot_password",
       "slow_down"},
      {"ConfirmSignUp",
       {{"status", 400}, {"type", "ExpiredCodeException"}, {"message", "expired"}},
       {{"email", "road.faults@example.com"}, {"code", "123456"}},
       "account_confirm",
       "expired_code"},
      {"ResendConfirmationCode",
       {{"status", 502}, {"body", "<html>Bad gateway</html>"}, {"contentType", "text/html"}},
       {{"email", "road.faults@example.com"}},
       "account_resend_code",
       "account_error"},
  };
  for (const auto& f : faults) {
    Json fault = f.fault;
    // The operation name selects the service call that the next injected fault applies to.
    fault["operation"] = f.operation;
    ASSERT_TRUE(emulator_->fault_next(fault));
    EXPECT_EQ(code_of(call(f.command, f.args)), f.code) << f.command;
  }
}

TEST_F(AccountRoad, AnAnswerSlowerThanTheTimeLimitIsOffline) {
  // A 300 ms limit against the 1500 ms delay below makes the request time out, which the command
  // reports as offline.
  auto http = make_http_client("Tallybrook", 300ms);
  ASSERT_TRUE(http.has_value());
  // Replacing the client on the shared account state changes what the next dispatched command
  // uses.
  account_->http = *http;
  ASSERT_TRUE(emulator_->fault_next({{"operation", "ForgotPassword"}, {"delayMs", 1500}}));
  EXPECT_EQ(code_of(call("account_forgot_password", {{"email", "road.slow@example.com"}})), "offline");
}

TEST_F(AccountRoad, CommandsRefuseLocallyWithoutTheService) {
  // With no server, account_confirm stops with no_server, while account_sign_up refuses the
  // malformed email with invalid.
  account_->server.reset();
  EXPECT_EQ(code_of(call("account_confirm", {{"email", "bad"}, {"code", "1"}})), "no_server");
  EXPECT_EQ(code_of(call("account_sign_up", {{"name", "A"}, {"email", "bad"}, {"password", "p"}})), "invalid");
  // The bridge itself refuses a missing argument with plain text.
  EXPECT_EQ(call("account_confirm", {{"email", "a@b.c"}}).kind, CommandReply::Kind::Refused);
}

TEST_F(AccountRoad, SignOutRevokesAtTheServiceAndForgetsLocally) {
  const std::string email = "road.out@example.com";
  const std::string pass = password("Out pass 56");
  confirmed_account(email, "Otto", pass);
  // Signs in directly at the service, not through account_sign_in, so the two key entries below
  // are put there by the test itself.
  Json auth = {{"ClientId", emulator_->client_id()},
               {"AuthFlow", "USER_PASSWORD_AUTH"},
               {"AuthParameters", {{"USERNAME", email}, {"PASSWORD", pass}}}};
  auto answer = cognito_call(*account_, "InitiateAuth", auth);
  ASSERT_TRUE(answer.has_value());
  // Both tokens become secrets before sign-out, so its reply and the emulator output are checked
  // for them.
  const std::string refresh = (*answer)["AuthenticationResult"]["RefreshToken"].get<std::string>();
  secrets_.insert(refresh);
  secrets_.insert((*answer)["AuthenticationResult"]["AccessToken"].get<std::string>());
  keys_->put(kRefreshTokenEntry, refresh);
  // The record's content plays no part here; sign-out must remove it along with the refresh token.
  keys_->put(kAccountEntry, R"({"id":"x","email":"road.out@example.com","name":null})");

  EXPECT_EQ(code_of(call("account_sign_out", Json::object())), "");
  EXPECT_FALSE(keys_->peek(kRefreshTokenEntry) || keys_->peek(kAccountEntry));
  // The token was revoked: a refresh with it is refused as revoked.
  keys_->put(kRefreshTokenEntry, refresh);
  auto token = get_access_token(*account_);
  ASSERT_FALSE(token.has_value());
  EXPECT_EQ(app_error_code(token.error()), "signed_out");
  EXPECT_FALSE(keys_->peek(kRefreshTokenEntry));
}

// Adds an open vault store so sign-in can record and check the owner of the local data.
class SignInRoad : public AccountRoad {
 protected:
  void SetUp() override {
    AccountRoad::SetUp();
    if (HasFatalFailure()) return;
    vault_ = std::make_shared<VaultState>();
    // The store lives in a per-test temporary folder, so each test starts with no owner.
    vault_->path = store_dir_.path() / "tallybrook.db";
    vault_->keys = keys_;
    vault_->clock = clock_;
    states_.put(vault_);
    // The store must open here; WithoutAnOpenStoreTheSignInIsUndone drops it again afterwards.
    ASSERT_TRUE(open_store(*vault_).has_value());
  }

  CommandReply sign_in(const std::string& email, const std::string& pass) {
    return call("account_sign_in", {{"email", email}, {"password", pass}});
  }

  // A store or read failure is recorded and gives nullopt, as does a store that has no owner yet.
  std::optional<std::string> owner() {
    auto store = store_handle(*vault_);
    EXPECT_TRUE(store.has_value());
    if (!store) return std::nullopt;
    auto value = meta_get(**store, kAccountOwnerKey);
    EXPECT_TRUE(value.has_value());
    return value ? *value : std::nullopt;
  }

  bool token_cached() {
    // The cached token is read under token_mutex, since commands write it on the dispatcher's
    // worker threads.
    std::lock_guard lock(account_->token_mutex);
    return account_->token.has_value();
  }

  // Keeps the tokens the service handed out among the secrets no output may show.
  void remember_stored_tokens() {
    // Called right after each sign-in and before the next call, so later replies and the teardown
    // check cover the new refresh and access tokens.
    if (auto refresh = keys_->peek(kRefreshTokenEntry)) secrets_.insert(*refresh);
    std::lock_guard lock(account_->token_mutex);
    if (account_->token) secrets_.insert(account_->token->token);
  }

  test::TempDir store_dir_;
  std::shared_ptr<VaultState> vault_;
};

TEST_F(SignInRoad, WrongPasswordUnconfirmedAndTheFirstOwner) {
  const std::string email = "road.sam@example.com";
  const std::string pass = password("Sam pass 78");
  ASSERT_EQ(code_of(call("account_sign_up", {{"name", "Sam Road"}, {"email", email}, {"password", pass}})), "");
  // Before confirmation even the right password is refused, with unconfirmed.
  EXPECT_EQ(code_of(sign_in(email, pass)), "unconfirmed");
  ASSERT_EQ(code_of(call("account_confirm", {{"email", email}, {"code", code_for(email)}})), "");
  // A wrong password and an unknown address both answer wrong_password and leave no entry and no
  // owner behind.
  EXPECT_EQ(code_of(sign_in(email, password("Sam pass 79"))), "wrong_password");
  EXPECT_EQ(code_of(sign_in("road.nobody@example.com", pass)), "wrong_password");
  EXPECT_FALSE(keys_->peek(kRefreshTokenEntry) || keys_->peek(kAccountEntry));
  EXPECT_FALSE(owner().has_value());

  auto reply = sign_in("  Road.Sam@Example.COM ", pass);
  // Tokens are recorded before the next assertion, so they are covered even when the test stops
  // there.
  remember_stored_tokens();
  ASSERT_EQ(reply.kind, CommandReply::Kind::Resolved) << reply.body;
  auto info = read_json(reply.body);
  ASSERT_TRUE(info.has_value());
  const std::string id = (*info)["id"].get<std::string>();
  EXPECT_FALSE(id.empty());
  // The email and the name come from the ID token's claims; the key order is the record's.
  EXPECT_EQ(reply.body, R"({"id":")" + id + R"(","email":"road.sam@example.com","name":"Sam Road"})");
  // The stored record is the reply text itself, byte for byte.
  EXPECT_EQ(keys_->peek(kAccountEntry), reply.body);
  EXPECT_TRUE(keys_->peek(kRefreshTokenEntry).has_value());
  EXPECT_TRUE(token_cached());
  // The first successful sign-in makes this account the owner of the local data.
  EXPECT_EQ(owner(), id);

  // Signing in again with the owner succeeds.
  EXPECT_EQ(sign_in(email, pass).kind, CommandReply::Kind::Resolved);
  remember_stored_tokens();
  // Signing in again as the same account leaves the owner as it was.
  EXPECT_EQ(owner(), id);
}

TEST_F(SignInRoad, TheCachedTokenIsRefreshedAfterItExpiresAndARevokedOneSignsOut) {
  const std::string email = "road.rita@example.com";
  const std::string pass = password("Rita pass 90");
  confirmed_account(email, "Rita", pass);
  ASSERT_EQ(sign_in(email, pass).kind, CommandReply::Kind::Resolved);
  remember_stored_tokens();
  // The first access token is taken straight from the cache that sign-in filled, under its lock.
  std::string first;
  {
    std::lock_guard lock(account_->token_mutex);
    first = account_->token->token;
  }

  EXPECT_EQ(get_access_token(*account_).value(), first);  // from memory
  // 3600 s granted minus the 60 s margin is 3540 s, so this advance lands exactly on the cache's
  // end and the next read must refresh.
  clock_->advance(3540s);                                 // the emulator grants an hour; the cache ends a minute early
  auto second = get_access_token(*account_);
  ASSERT_TRUE(second.has_value()) << app_error_message(second.error());
  secrets_.insert(*second);
  // The refreshed token differs from the first and is then served from memory until it expires in
  // turn.
  EXPECT_NE(*second, first);
  EXPECT_EQ(get_access_token(*account_).value(), *second);

  // The refresh token is revoked elsewhere (another sign-out of this sign-in).
  Json revoke = {{"ClientId", emulator_->client_id()}, {"Token", *keys_->peek(kRefreshTokenEntry)}};
  // The revoke goes straight to the service, so the cache still holds the second token until the
  // clock passes its end.
  ASSERT_TRUE(cognito_call(*account_, "RevokeToken", revoke).has_value());
  // Another 3540 s expires the second token and forces a refresh with the revoked refresh token.
  clock_->advance(3540s);
  auto third = get_access_token(*account_);
  ASSERT_FALSE(third.has_value());
  // A revoked refresh token ends the sign-in: both key entries go and the cache is cleared.
  EXPECT_EQ(app_error_code(third.error()), "signed_out");
  EXPECT_EQ(app_error_message(third.error()), "Your sign-in has expired. Sign in to Tallybrook again.");
  EXPECT_FALSE(keys_->peek(kRefreshTokenEntry) || keys_->peek(kAccountEntry));
  EXPECT_FALSE(token_cached());
}

TEST_F(SignInRoad, SignOutRemovesBothEntriesAndRevokesTheToken) {
  const std::string email = "road.otis@example.com";
  const std::string pass = password("Otis pass 12");
  confirmed_account(email, "Otis", pass);
  ASSERT_EQ(sign_in(email, pass).kind, CommandReply::Kind::Resolved);
  remember_stored_tokens();
  const std::string refresh = *keys_->peek(kRefreshTokenEntry);

  EXPECT_EQ(code_of(call("account_sign_out", Json::object())), "");
  EXPECT_FALSE(keys_->peek(kRefreshTokenEntry) || keys_->peek(kAccountEntry));
  EXPECT_FALSE(token_cached());
  // Sign-out leaves the database-key entry in place; only the account's entries are removed.
  EXPECT_TRUE(keys_->peek("database-key").has_value());

  // Restoring the old refresh token shows that sign-out also revoked it at the service.
  keys_->put(kRefreshTokenEntry, refresh);
  auto token = get_access_token(*account_);
  ASSERT_FALSE(token.has_value());
  EXPECT_EQ(app_error_code(token.error()), "signed_out");
}

TEST_F(SignInRoad, ASecondAccountIsRefusedAndSignedOutAgain) {
  const std::string pass = password("Owner pass 34");
  confirmed_account("road.owner@example.com", "Owen", pass);
  // Both accounts share a password, so the second sign-in differs only in the account.
  confirmed_account("road.other@example.com", "Olga", pass);
  ASSERT_EQ(sign_in("road.owner@example.com", pass).kind, CommandReply::Kind::Resolved);
  remember_stored_tokens();
  const auto first_owner = owner();
  ASSERT_TRUE(first_owner.has_value());

  auto reply = sign_in("road.other@example.com", pass);
  // The store already names the first account as owner, so the second is refused, and its sign-in
  // is undone along with the first account's entries, leaving nobody signed in.
  EXPECT_EQ(code_of(reply), "other_owner");
  EXPECT_EQ(*read_json(reply.body),
            Json({{"code", "other_owner"},
                  {"message",
                   "The Tallybrook data on this computer belongs to a different account. Sign in with that "
                   "account."}}));
  EXPECT_FALSE(keys_->peek(kRefreshTokenEntry) || keys_->peek(kAccountEntry));
  EXPECT_FALSE(token_cached());
  // The owner stays the first account.
  EXPECT_EQ(owner(), first_owner);
}

TEST_F(SignInRoad, TheOwnerSignsInWhileTheDataIsLocked) {
  const std::string pass = password("Lock pass 56");
  confirmed_account("road.lock@example.com", "Lee", pass);
  ASSERT_EQ(sign_in("road.lock@example.com", pass).kind, CommandReply::Kind::Resolved);
  remember_stored_tokens();
  // Signing out first makes the later sign-in a fresh one.
  ASSERT_EQ(code_of(call("account_sign_out", Json::object())), "");

  ASSERT_TRUE(set_passcode(*vault_, std::string("2468")).has_value());
  lock_vault(*vault_);
  // The data is now locked, yet the owner's sign-in below must still succeed and store a refresh
  // token.
  ASSERT_FALSE(require_unlocked(*vault_).has_value());
  auto reply = sign_in("road.lock@example.com", pass);
  remember_stored_tokens();
  EXPECT_EQ(reply.kind, CommandReply::Kind::Resolved) << reply.body;
  EXPECT_TRUE(keys_->peek(kRefreshTokenEntry).has_value());
}

TEST_F(SignInRoad, WithoutAnOpenStoreTheSignInIsUndone) {
  const std::string pass = password("Shut pass 78");
  confirmed_account("road.shut@example.com", "Shay", pass);
  {
    // Dropping the store under its mutex leaves the vault with no open store, so sign-in cannot
    // check or record the owner.
    std::lock_guard lock(vault_->store_mutex);
    vault_->store.reset();
  }
  auto reply = sign_in("road.shut@example.com", pass);
  // The sign-in then answers locked and leaves no key entry and no cached token behind.
  EXPECT_EQ(code_of(reply), "locked");
  EXPECT_FALSE(keys_->peek(kRefreshTokenEntry) || keys_->peek(kAccountEntry));
  EXPECT_FALSE(token_cached());
}

TEST_F(SignInRoad, AnswersWithoutTokensOrWithoutASubjectStoreNothing) {
  const std::string pass = password("Odd pass 90");
  // {"email":"x@y.z"} and {"sub":"u-9"}: ID tokens of a service that leaves out a claim.
  const std::string no_sub = "h.eyJlbWFpbCI6InhAeS56In0.s";
  const std::string no_email = "h.eyJzdWIiOiJ1LTkifQ.s";
  // Wraps a given ID token in an otherwise complete sign-in answer, so only the token's claims
  // differ between cases.
  auto answer = [](const std::string& id_token) {
    return to_json_text(
        Json{{"AuthenticationResult",
              {{"AccessToken", "fake-access"}, {"RefreshToken", "fake-refresh"}, {"IdToken", id_token}}}});
  };
  struct Case {
    Json fault;
    const char* code;
    const char* message;
  };
  // The first two answers lack a usable token set (a challenge, or no IdToken) and count as an
  // unsupported extra step; the last two carry an ID token with no subject or with no dot to
  // split, which counts as not knowing the user.
  const std::vector<Case> cases{
      {{{"status", 200}, {"body", R"({"ChallengeName":"NEW_PASSWORD_REQUIRED","Session":"s"})"}},
       "account_error",
       "This account needs another sign-in step that Tallybrook doesn't support yet."},
      {{{"status", 200}, {"body", R"({"AuthenticationResult":{"AccessToken":"a","RefreshToken":"r"}})"}},
       "account_error",
       "This account needs another sign-in step that Tallybrook doesn't support yet."},
      {{{"status", 200}, {"body", answer(no_sub)}}, "account_error", "Cognito didn't say who you are"},
      {{{"status", 200}, {"body", answer("no-dot")}}, "account_error", "Cognito didn't say who you are"},
  };
  for (const auto& c : cases) {
    Json fault = c.fault;
    fault["operation"] = "InitiateAuth";
    ASSERT_TRUE(emulator_->fault_next(fault));
    // Every rejected answer must store no entry and set no owner, checked case by case.
    auto reply = sign_in("road.odd@example.com", pass);
    EXPECT_EQ(*read_json(reply.body), Json({{"code", c.code}, {"message", c.message}}));
    EXPECT_FALSE(keys_->peek(kRefreshTokenEntry) || keys_->peek(kAccountEntry));
    EXPECT_FALSE(owner().has_value());
  }

  // Without an email claim the address is the one typed, as typed.
  Json fault = {{"operation", "InitiateAuth"}, {"status", 200}, {"body", answer(no_email)}};
  ASSERT_TRUE(emulator_->fault_next(fault));
  auto reply = sign_in(" Road.Odd@Example.com", pass);
  EXPECT_EQ(reply.body, R"({"id":"u-9","email":" Road.Odd@Example.com","name":null})");
  // This answer is accepted, so its refresh token is stored and its subject becomes the owner.
  EXPECT_EQ(keys_->peek(kRefreshTokenEntry), "fake-refresh");
  EXPECT_EQ(owner(), "u-9");
}

TEST_F(SignInRoad, AResetPasswordIsTheOneThatSignsIn) {
  const std::string email = "road.reed@example.com";
  const std::string old_pass = password("Reed pass 11");
  const std::string new_pass = password("Reed pass 22");
  confirmed_account(email, "Reed", old_pass);
  ASSERT_EQ(code_of(call("account_forgot_password", {{"email", email}})), "");
  ASSERT_EQ(
      code_of(call("account_reset_password", {{"email", email}, {"code", code_for(email)}, {"password", new_pass}})),
      "");
  // After the reset the old password is refused and only the new one signs in.
  EXPECT_EQ(code_of(sign_in(email, old_pass)), "wrong_password");
  EXPECT_EQ(sign_in(email, new_pass).kind, CommandReply::Kind::Resolved);
  remember_stored_tokens();
}

TEST_F(SignInRoad, KeyStoreFailuresEndTheSignInWhereTheyHappen) {
  const std::string email = "road.kay@example.com";
  const std::string pass = password("Kay pass 33");
  confirmed_account(email, "Kay", pass);

  // Writing the refresh-token entry fails, so the sign-in stops with keychain before the account
  // record or the owner is written.
  keys_->fail_set(kRefreshTokenEntry);
  EXPECT_EQ(code_of(sign_in(email, pass)), "keychain");
  EXPECT_FALSE(keys_->peek(kRefreshTokenEntry) || keys_->peek(kAccountEntry));
  EXPECT_FALSE(owner().has_value());
}

TEST_F(SignInRoad, AFailedAccountRecordKeepsTheNewRefreshToken) {
  const std::string email = "road.kim@example.com";
  const std::string pass = password("Kim pass 44");
  confirmed_account(email, "Kim", pass);

  // Here the refresh token is written and kept, but the failed account record stops the sign-in
  // before the token is cached or the owner is set.
  keys_->fail_set(kAccountEntry);
  EXPECT_EQ(code_of(sign_in(email, pass)), "keychain");
  remember_stored_tokens();
  EXPECT_TRUE(keys_->peek(kRefreshTokenEntry).has_value());
  EXPECT_FALSE(keys_->peek(kAccountEntry).has_value());
  EXPECT_FALSE(token_cached());
  EXPECT_FALSE(owner().has_value());
}

}  // namespace
}  // namespace tb
