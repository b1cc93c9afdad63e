#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>

#include "account/account_info.h"
#include "account/cognito_client.h"
#include "account/session.h"
#include "lib/dispatcher.h"
#include "support/cognito_emulator.h"
#include "support/manual_clock.h"
#include "support/memory_secrets.h"
#include "support/temp_dir.h"

namespace tb {
namespace {

using namespace std::chrono_literals;

// The account commands through the dispatcher against the local account-service emulator.
class AccountRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    std::string problem;
    emulator_ = test::CognitoEmulator::start(dir_->path(), problem).release();
    if (emulator_ == nullptr) problem_ = new std::string(problem);
  }

  static void TearDownTestSuite() {
    if (emulator_ != nullptr) {
      // Nothing secret may reach the launcher's own output either.
      std::string output = emulator_->output();
      for (const auto& secret : secrets_) {
        EXPECT_EQ(output.find(secret), std::string::npos) << "a secret reached the emulator's output";
      }
    }
    delete emulator_;
    delete dir_;
    delete problem_;
    emulator_ = nullptr;
    dir_ = nullptr;
    problem_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(emulator_, nullptr) << *problem_;
    auto http = make_http_client("Tallybrook", 20s);
    ASSERT_TRUE(http.has_value());
    account_ = std::make_shared<AccountState>();
    account_->server = Server{"http://127.0.0.1:9", "local", emulator_->client_id(), emulator_->url()};
    account_->keys = keys_;
    account_->http = *http;
    account_->clock = clock_;
    states_.account = account_;
    dispatcher_ = std::make_unique<Dispatcher>(build_command_table(), states_, pool_);
  }

  // Every reply is checked for the secrets the test has used so far.
  CommandReply call(const std::string& name, Json args) {
    std::promise<CommandReply> answered;
    auto reply = answered.get_future();
    dispatcher_->handle_call({name, std::move(args), [&answered](CommandReply r) { answered.set_value(std::move(r)); }});
    if (reply.wait_for(60s) != std::future_status::ready) {
      ADD_FAILURE() << name << " was not answered";
      return {CommandReply::Kind::Refused, "not answered"};
    }
    CommandReply got = reply.get();
    for (const auto& secret : secrets_) {
      EXPECT_EQ(got.body.find(secret), std::string::npos) << name << " answered with a secret";
    }
    return got;
  }

  // The code of a command's error object, or "" when it succeeded with null.
  std::string code_of(const CommandReply& reply) {
    if (reply.kind == CommandReply::Kind::Resolved && reply.body == "null") return "";
    if (reply.kind != CommandReply::Kind::Rejected) return "unexpected: " + reply.body;
    auto error = read_json(reply.body);
    return error ? (*error)["code"].get<std::string>() : "unreadable";
  }

  std::string code_for(const std::string& email) {
    auto code = emulator_->code_for(email);
    EXPECT_TRUE(code.has_value()) << "no code for " << email;
    if (!code) return "000000";
    secrets_.insert(*code);
    return *code;
  }

  static std::string password(const std::string& text) {
    secrets_.insert(text);
    return text;
  }

  // Signs a new account up and confirms it.
  void confirmed_account(const std::string& email, const std::string& name, const std::string& pass) {
    ASSERT_EQ(code_of(call("account_sign_up", {{"name", name}, {"email", email}, {"password", pass}})), "");
    ASSERT_EQ(code_of(call("account_confirm", {{"email", email}, {"code", code_for(email)}})), "");
  }

  static test::TempDir* dir_;
  static test::CognitoEmulator* emulator_;
  static std::string* problem_;
  static std::set<std::string> secrets_;

  std::shared_ptr<test::MemorySecrets> keys_ = std::make_shared<test::MemorySecrets>();
  std::shared_ptr<test::ManualClock> clock_ = std::make_shared<test::ManualClock>();
  std::shared_ptr<AccountState> account_;
  StateRegistry states_;
  WorkerPool pool_{2};
  std::unique_ptr<Dispatcher> dispatcher_;
};

test::TempDir* AccountRoad::dir_ = nullptr;
test::CognitoEmulator* AccountRoad::emulator_ = nullptr;
std::string* AccountRoad::problem_ = nullptr;
std::set<std::string> AccountRoad::secrets_;

TEST_F(AccountRoad, SignUpConfirmAndResend) {
  const std::string pass = password("Road pass 1 ");
  // Capitals and blanks in the email: the account is made for the normal form.
  ASSERT_EQ(code_of(call("account_sign_up", {{"name", " Rhoda "}, {"email", "  Road.One@Example.COM "},
                                             {"password", pass}})),
            "");
  const std::string first = code_for("road.one@example.com");
  EXPECT_EQ(code_of(call("account_sign_up", {{"name", "Rhoda"}, {"email", "road.one@example.com"},
                                             {"password", pass}})),
            "exists");

  std::string wrong = first == "111111" ? "222222" : "111111";
  EXPECT_EQ(code_of(call("account_confirm", {{"email", "road.one@example.com"}, {"code", wrong}})), "wrong_code");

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
  ASSERT_EQ(code_of(call("account_forgot_password", {{"email", "Road.Reset@Example.com"}})), "");
  const std::string code = code_for(email);
  const std::string fresh = password("New pass 34");
  std::string wrong = code == "111111" ? "222222" : "111111";
  EXPECT_EQ(code_of(call("account_reset_password", {{"email", email}, {"code", wrong}, {"password", fresh}})),
            "wrong_code");
  EXPECT_EQ(code_of(call("account_reset_password", {{"email", email}, {"code", code + " "}, {"password", fresh}})),
            "");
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
  const Json sign_up_args = {{"name", "Fay"}, {"email", "road.faults@example.com"}, {"password", password("tiny Pw9")}};
  const std::vector<Fault> faults{
      {"SignUp", {{"status", 400}, {"type", "InvalidPasswordException"}, {"message", "Password not long enough"}},
       sign_up_args, "account_sign_up", "weak_password"},
      {"ForgotPassword", {{"status", 400}, {"type", "LimitExceededException"}, {"message", "Attempt limit exceeded"}},
       {{"email", "road.faults@example.com"}}, "account_forgot_password", "slow_down"},
      {"ConfirmSignUp", {{"status", 400}, {"type", "ExpiredCodeException"}, {"message", "expired"}},
       {{"email", "road.faults@example.com"}, {"code", "123456"}}, "account_confirm", "expired_code"},
      {"ResendConfirmationCode", {{"status", 502}, {"body", "<html>Bad gateway</html>"}, {"contentType", "text/html"}},
       {{"email", "road.faults@example.com"}}, "account_resend_code", "account_error"},
  };
  for (const auto& f : faults) {
    Json fault = f.fault;
    fault["operation"] = f.operation;
    ASSERT_TRUE(emulator_->fault_next(fault));
    EXPECT_EQ(code_of(call(f.command, f.args)), f.code) << f.command;
  }
}

TEST_F(AccountRoad, AnAnswerSlowerThanTheTimeLimitIsOffline) {
  auto http = make_http_client("Tallybrook", 300ms);
  ASSERT_TRUE(http.has_value());
  account_->http = *http;
  ASSERT_TRUE(emulator_->fault_next({{"operation", "ForgotPassword"}, {"delayMs", 1500}}));
  EXPECT_EQ(code_of(call("account_forgot_password", {{"email", "road.slow@example.com"}})), "offline");
}

TEST_F(AccountRoad, CommandsRefuseLocallyWithoutTheService) {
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
  Json auth = {{"ClientId", emulator_->client_id()},
               {"AuthFlow", "USER_PASSWORD_AUTH"},
               {"AuthParameters", {{"USERNAME", email}, {"PASSWORD", pass}}}};
  auto answer = cognito_call(*account_, "InitiateAuth", auth);
  ASSERT_TRUE(answer.has_value());
  const std::string refresh = (*answer)["AuthenticationResult"]["RefreshToken"].get<std::string>();
  secrets_.insert(refresh);
  secrets_.insert((*answer)["AuthenticationResult"]["AccessToken"].get<std::string>());
  keys_->put(kRefreshTokenEntry, refresh);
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

}  // namespace
}  // namespace tb
