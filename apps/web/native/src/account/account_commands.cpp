#include "account/account_commands.h"

#include <string>

#include "account/account_info.h"
#include "account/cognito_client.h"
#include "account/session.h"
#include "account/sign_in.h"
#include "core/text.h"

namespace tb {

namespace {

constexpr std::size_t kLongestName = 80;

Result<JsonText> null_answer(const Result<void>& done) {
  if (!done) return fail(done.error());
  return json_result(Json(nullptr));
}

// A code as typed, without surrounding White_Space; text that is not UTF-8 is sent unchanged
// and left for the service to refuse.
std::string trimmed_code(std::string_view code) {
  return std::string(is_valid_utf8(code) ? trim_white_space(code) : code);
}

Result<void> send(AccountState& state, std::string_view operation, Json body) {
  auto answer = cognito_call(state, operation, std::move(body));
  if (!answer) return fail(answer.error());
  return {};
}

}  // namespace

Result<void> account_sign_up(AccountState& state, std::string_view name, std::string_view email,
                             std::string_view password) {
  auto username = normalize_email(email);
  if (!username) return fail(username.error());
  std::string_view trimmed = is_valid_utf8(name) ? trim_white_space(name) : std::string_view();
  if (trimmed.empty() || count_chars(trimmed) > kLongestName) return fail(AppError::invalid("Enter your name"));
  if (!state.server) return fail(no_server_error());

  Json attributes = Json::array();
  attributes.push_back({{"Name", "email"}, {"Value", *username}});
  attributes.push_back({{"Name", "name"}, {"Value", std::string(trimmed)}});
  Json body = {
      {"ClientId", state.server->client_id},
      {"Username", *username},
      {"Password", std::string(password)},
      {"UserAttributes", std::move(attributes)},
  };
  return send(state, "SignUp", std::move(body));
}

Result<void> account_confirm(AccountState& state, std::string_view email, std::string_view code) {
  if (!state.server) return fail(no_server_error());
  auto username = normalize_email(email);
  if (!username) return fail(username.error());
  Json body = {
      {"ClientId", state.server->client_id},
      {"Username", *username},
      {"ConfirmationCode", trimmed_code(code)},
  };
  return send(state, "ConfirmSignUp", std::move(body));
}

Result<void> account_resend_code(AccountState& state, std::string_view email) {
  if (!state.server) return fail(no_server_error());
  auto username = normalize_email(email);
  if (!username) return fail(username.error());
  return send(state, "ResendConfirmationCode", {{"ClientId", state.server->client_id}, {"Username", *username}});
}

Result<void> account_forgot_password(AccountState& state, std::string_view email) {
  if (!state.server) return fail(no_server_error());
  auto username = normalize_email(email);
  if (!username) return fail(username.error());
  return send(state, "ForgotPassword", {{"ClientId", state.server->client_id}, {"Username", *username}});
}

Result<void> account_reset_password(AccountState& state, std::string_view email, std::string_view code,
                                    std::string_view password) {
  if (!state.server) return fail(no_server_error());
  auto username = normalize_email(email);
  if (!username) return fail(username.error());
  Json body = {
      {"ClientId", state.server->client_id},
      {"Username", *username},
      {"ConfirmationCode", trimmed_code(code)},
      {"Password", std::string(password)},
  };
  return send(state, "ConfirmForgotPassword", std::move(body));
}

Result<void> sign_out(AccountState& state) {
  auto refresh_token = state.keys->get_secret(kRefreshTokenEntry);
  if (state.server && refresh_token && *refresh_token) {
    // Best effort: whatever the service answers, the sign-in is forgotten here.
    (void)cognito_call(state, "RevokeToken", {{"ClientId", state.server->client_id}, {"Token", **refresh_token}});
  }
  return forget_session(state);
}

Result<void> account_sign_out(AccountState& state) { return sign_out(state); }

Result<JsonText> run_account_sign_up(const CommandInput& input) {
  return null_answer(
      account_sign_up(input.state<AccountState>(), input.text("name"), input.text("email"), input.text("password")));
}

Result<JsonText> run_account_confirm(const CommandInput& input) {
  return null_answer(account_confirm(input.state<AccountState>(), input.text("email"), input.text("code")));
}

Result<JsonText> run_account_resend_code(const CommandInput& input) {
  return null_answer(account_resend_code(input.state<AccountState>(), input.text("email")));
}

Result<JsonText> run_account_forgot_password(const CommandInput& input) {
  return null_answer(account_forgot_password(input.state<AccountState>(), input.text("email")));
}

Result<JsonText> run_account_reset_password(const CommandInput& input) {
  return null_answer(account_reset_password(input.state<AccountState>(), input.text("email"), input.text("code"),
                                            input.text("password")));
}

Result<JsonText> run_account_sign_out(const CommandInput& input) {
  return null_answer(account_sign_out(input.state<AccountState>()));
}

void add_account_commands(CommandTable& table) {
  constexpr StateParam vault = VaultState::kParam;
  constexpr StateParam account = AccountState::kParam;
  using enum ArgKind;
  table.push_back({"account_sign_up",
                   {account},
                   {{"name", Text}, {"email", Text}, {"password", Text}},
                   CommandRuns::Task,
                   run_account_sign_up});
  table.push_back(
      {"account_confirm", {account}, {{"email", Text}, {"code", Text}}, CommandRuns::Task, run_account_confirm});
  table.push_back({"account_resend_code", {account}, {{"email", Text}}, CommandRuns::Task, run_account_resend_code});
  table.push_back(
      {"account_forgot_password", {account}, {{"email", Text}}, CommandRuns::Task, run_account_forgot_password});
  table.push_back({"account_reset_password",
                   {account},
                   {{"email", Text}, {"code", Text}, {"password", Text}},
                   CommandRuns::Task,
                   run_account_reset_password});
  table.push_back({"account_sign_in",
                   {vault, account},
                   {{"email", Text}, {"password", Text}},
                   CommandRuns::Task,
                   run_account_sign_in});
  table.push_back({"account_sign_out", {account}, {}, CommandRuns::Task, run_account_sign_out});
}

}  // namespace tb
