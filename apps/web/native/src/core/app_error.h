#pragma once
// The one error value of every native operation and its command form.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace tb {

// The nine kinds, in their declared order.
enum class ErrorKind : std::uint8_t {
  Invalid,
  Locked,
  WrongPasscode,
  Relay,
  Service,
  Keychain,
  Database,
  Data,
  Io,
};

// What a Keychain error is about, set where the error is made, so that callers that react to
// some of them test this code and never the text.
enum class KeychainFault : std::uint8_t {
  Refused,      // the keychain refused or failed the call (its own text)
  Locked,       // the keychain is locked, or the person dismissed its unlock prompt
  NoAnswer,     // the keychain service did not answer in time
  NoService,    // no keychain service is running
  NoBus,        // there is no session bus to reach a keychain service on
  ItemDamaged,  // the item that holds the secrets does not read
  BadKey,       // a key kept there is damaged or of the wrong length
};

// A tagged error: each kind carries its own payload (see the factory functions).
class AppError {
 public:
  // Input the operation refuses; `text` is a sentence for the user.
  [[nodiscard]] static AppError invalid(std::string text);
  // The store is closed or locked, or the kept text of an earlier open failure.
  [[nodiscard]] static AppError locked(std::string text);
  // A refused unlock; `retry_in_seconds` is the wait before the next attempt is checked.
  [[nodiscard]] static AppError wrong_passcode(std::uint64_t retry_in_seconds);
  // A coded failure from or about the bank relay.
  [[nodiscard]] static AppError relay(std::string code, std::string message);
  // A coded failure from the account service or the application's own checks.
  [[nodiscard]] static AppError service(std::string code, std::string message);
  // A keychain failure with the keychain's (or the key store's) own text and what it is about.
  [[nodiscard]] static AppError keychain(std::string text, KeychainFault fault = KeychainFault::Refused);
  // A database engine failure: its extended result code and message.
  [[nodiscard]] static AppError database(int result_code, std::string message);
  // JSON text or a JSON value that does not read as it should.
  [[nodiscard]] static AppError data(std::string message);
  // A failed file operation, with the operating system's own text.
  [[nodiscard]] static AppError io(std::string message);

  [[nodiscard]] ErrorKind kind() const noexcept { return kind_; }
  // The payload text: the message for Invalid/Locked/Keychain/Database/Data/Io and the
  // carried message for Relay/Service.
  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  // The carried code of Relay and Service errors (empty for the other kinds).
  [[nodiscard]] const std::string& carried_code() const noexcept { return code_; }
  // Seconds to wait, for WrongPasscode.
  [[nodiscard]] std::uint64_t retry_in_seconds() const noexcept { return seconds_; }
  // The engine's extended result code, for Database.
  [[nodiscard]] int database_code() const noexcept { return db_code_; }
  // What a Keychain error is about (Refused for the other kinds).
  [[nodiscard]] KeychainFault keychain_fault() const noexcept { return fault_; }

 private:
  AppError(ErrorKind kind, std::string code, std::string text) noexcept
      : kind_(kind), code_(std::move(code)), text_(std::move(text)) {}

  ErrorKind kind_;
  std::string code_;
  std::string text_;
  std::uint64_t seconds_ = 0;
  int db_code_ = 0;
  KeychainFault fault_ = KeychainFault::Refused;
};

// Builds a Service error from a code and a message.
[[nodiscard]] AppError coded_error(std::string_view code, std::string_view message);

// The error's code as the command error object shows it.
[[nodiscard]] std::string app_error_code(const AppError& error);

// The error's message text as the command error object shows it.
[[nodiscard]] std::string app_error_message(const AppError& error);

// The command error object: `code`, `message` and, for WrongPasscode only, `retryInSeconds`.
[[nodiscard]] nlohmann::ordered_json serialize_app_error(AppError&& error);

// Conversions used wherever a lower failure is passed on unchanged.
[[nodiscard]] AppError json_error(const nlohmann::json::exception& error);
[[nodiscard]] AppError io_error(const std::error_code& error);
[[nodiscard]] AppError io_error_from_errno(int err);

}  // namespace tb
