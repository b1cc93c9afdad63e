// The account commands: sign-up, confirmation, password reset and sign-out, and the account rows
// of the command table.

#include "account/account_commands.h"

#include <string>

#include "account/account_info.h"
#include "account/cognito_client.h"
#include "account/session.h"
#include "account/sign_in.h"
#include "core/text.h"

namespace tb {

namespace {

// The limit counts characters as `count_chars` counts them, not bytes. A name of 81 characters
// gets the same "Enter your name" refusal as a blank one.
constexpr std::size_t kLongestName = 80;

// A code as typed, without surrounding White_Space; text that is not UTF-8 is sent unchanged
// and left for the service to refuse.
std::string trimmed_code(std::string_view code) {
  // For example, " 123456\n" is sent as "123456". Text that fails the UTF-8 check is copied byte
  // for byte rather than refused here.
  return std::string(is_valid_utf8(code) ? trim_white_space(code) : code);
}

// For operations whose answer body is not needed: a successful answer is dropped, and only a
// failure's error is passed on.
Result<void> send(AccountState& state, std::string_view operation, Json body) {
  auto answer = cognito_call(state, operation, std::move(body));
  if (!answer) return fail(answer.error());
  return {};
}

// Sends `operation` for the account of `email`, with the fields that name it and `fields`.
Result<void> send_for(AccountState& state, std::string_view operation, std::string_view email, Json fields = {}) {
  // `account_user` checks the server settings before the email, so with no server the caller gets
  // `no_server` even for a malformed email.
  auto user = account_user(state, email);
  if (!user) return fail(user.error());
  Json body = user->body();
  // Extra fields are merged only when they are an object, so the default adds nothing. Resend and
  // forgot-password therefore send just `ClientId` and `Username`.
  if (fields.is_object()) body.update(fields);
  return send(state, operation, std::move(body));
}

}  // namespace

Result<void> account_sign_up(AccountState& state, std::string_view name, std::string_view email,
                             std::string_view password) {
  // Sign-up checks the email and the name before the server settings.
  auto username = normalize_email(email);
  if (!username) return fail(username.error());
  // Invalid UTF-8 becomes an empty view, so it fails the same check as a blank name.
  std::string_view trimmed = is_valid_utf8(name) ? trim_white_space(name) : std::string_view();
  if (trimmed.empty() || count_chars(trimmed) > kLongestName) return fail(AppError::invalid("Enter your name"));
  // `account_user_of` takes the already-normalised email and checks only the server, which keeps
  // that check after the name check.
  auto user = account_user_of(state, std::move(*username));
  if (!user) return fail(user.error());

  Json attributes = Json::array();
  attributes.push_back({{"Name", "email"}, {"Value", user->username}});
  attributes.push_back({{"Name", "name"}, {"Value", std::string(trimmed)}});
  Json body = user->body();
  // The password goes untrimmed and unchecked. Strength is left to the service, whose refusal maps
  // to `weak_password`.
  body["Password"] = std::string(password);
  body["UserAttributes"] = std::move(attributes);
  return send(state, "SignUp", std::move(body));
}

Result<void> account_confirm(AccountState& state, std::string_view email, std::string_view code) {
  return send_for(state, "ConfirmSignUp", email, {{"ConfirmationCode", trimmed_code(code)}});
}

Result<void> account_resend_code(AccountState& state, std::string_view email) {
  return send_for(state, "ResendConfirmationCode", email);
}

Result<void> account_forgot_password(AccountState& state, std::string_view email) {
  return send_for(state, "ForgotPassword", email);
}

Result<void> account_reset_password(AccountState& state, std::string_view email, std::string_view code,
                                    std::string_view password) {
  // Only the code is trimmed; the new password is sent exactly as typed.
  return send_for(state, "ConfirmForgotPassword", email,
                  {{"ConfirmationCode", trimmed_code(code)}, {"Password", std::string(password)}});
}

Result<void> sign_out(AccountState& state) {
  // The outer check skips revocation when the store cannot be read; the inner one skips it when no
  // token is stored.
  auto refresh_token = state.keys->get_secret(kRefreshTokenEntry);
  if (state.server && refresh_token && *refresh_token) {
    // Best effort: whatever the service answers, the sign-in is forgotten here.
    (void)cognito_call(state, "RevokeToken", {{"ClientId", state.server->client_id}, {"Token", **refresh_token}});
  }
  // The session is forgotten whether the revoke was skipped, failed or succeeded. Sign-out returns
  // the result of forgetting, never the revoke's.
  return forget_session(state);
}

Result<void> account_sign_out(AccountState& state) { return sign_out(state); }

namespace {

// Each wrapper reads its Text arguments by the names declared in its table row and answers null on
// success through `null_result`.
Result<JsonText> account_sign_up_command(const CommandInput& input) {
  return null_result(
      account_sign_up(input.state<AccountState>(), input.text("name"), input.text("email"), input.text("password")));
}

Result<JsonText> account_confirm_command(const CommandInput& input) {
  return null_result(account_confirm(input.state<AccountState>(), input.text("email"), input.text("code")));
}

Result<JsonText> account_resend_code_command(const CommandInput& input) {
  return null_result(account_resend_code(input.state<AccountState>(), input.text("email")));
}

Result<JsonText> account_forgot_password_command(const CommandInput& input) {
  return null_result(account_forgot_password(input.state<AccountState>(), input.text("email")));
}

Result<JsonText> account_reset_password_command(const CommandInput& input) {
  return null_result(account_reset_password(input.state<AccountState>(), input.text("email"), input.text("code"),
                                            input.text("password")));
}

Result<JsonText> account_sign_out_command(const CommandInput& input) {
  return null_result(account_sign_out(input.state<AccountState>()));
}

}  // namespace

// Each row gives the command name, the state parameters it needs, its arguments with their kinds,
// `CommandRuns::Task` and the handler. The argument names must match what the handler reads with
// `input.text`.
void add_account_commands(CommandTable& table) {
  constexpr StateParam vault = VaultState::kParam;
  constexpr StateParam account = AccountState::kParam;
  using enum ArgKind;
  table.push_back({"account_sign_up",
                   {account},
                   {{"name", Text}, {"email", Text}, {"password", Text}},
                   CommandRuns::Task,
                   account_sign_up_command});
  table.push_back(
      {"account_confirm", {account}, {{"email", Text}, {"code", Text}}, CommandRuns::Task, account_confirm_command});
  table.push_back(
      {"account_resend_code", {account}, {{"email", Text}}, CommandRuns::Task, account_resend_code_command});
  table.push_back(
      {"account_forgot_password", {account}, {{"email", Text}}, CommandRuns::Task, account_forgot_password_command});
  table.push_back({"account_reset_password",
                   {account},
                   {{"email", Text}, {"code", Text}, {"password", Text}},
                   CommandRuns::Task,
                   account_reset_password_command});
  // Sign-in is the only row that also needs the vault state; its handler is declared in sign_in.h.
  table.push_back({"account_sign_in",
                   {vault, account},
                   {{"email", Text}, {"password", Text}},
                   CommandRuns::Task,
                   account_sign_in_command});
  table.push_back({"account_sign_out", {account}, {}, CommandRuns::Task, account_sign_out_command});
}

}  // namespace tb
