// The error value: its kinds, its messages and the command error object written from it.

#include "core/app_error.h"

#include <cstring>

namespace tb {

// Invalid and Locked carry no code; app_error_code derives "invalid" and "locked" from the kind.
AppError AppError::invalid(std::string text) { return {ErrorKind::Invalid, {}, std::move(text)}; }
AppError AppError::locked(std::string text) { return {ErrorKind::Locked, {}, std::move(text)}; }

// The text is fixed; the seconds appear in the command object as retryInSeconds, and only for this
// kind.
AppError AppError::wrong_passcode(std::uint64_t retry_in_seconds) {
  AppError e{ErrorKind::WrongPasscode, {}, "Wrong passcode"};
  e.seconds_ = retry_in_seconds;
  return e;
}

AppError AppError::relay(std::string code, std::string message) {
  return {ErrorKind::Relay, std::move(code), std::move(message)};
}

AppError AppError::service(std::string code, std::string message) {
  return {ErrorKind::Service, std::move(code), std::move(message)};
}

AppError AppError::keychain(std::string text, KeychainFault fault) {
  AppError e{ErrorKind::Keychain, {}, std::move(text)};
  e.fault_ = fault;
  return e;
}

AppError AppError::database(int result_code, std::string message) {
  AppError e{ErrorKind::Database, {}, std::move(message)};
  e.db_code_ = result_code;
  return e;
}

AppError AppError::data(std::string message) { return {ErrorKind::Data, {}, std::move(message)}; }
AppError AppError::io(std::string message) { return {ErrorKind::Io, {}, std::move(message)}; }

// This builds a Service error, not a Relay one, so bank sync's item-error check never matches it.
AppError coded_error(std::string_view code, std::string_view message) {
  return AppError::service(std::string(code), std::string(message));
}

// Relay and Service errors report their carried code, while the three storage kinds collapse to
// "storage". For example, database(5, "busy") gives code "storage" and message "Database: busy".
std::string app_error_code(const AppError& error) {
  switch (error.kind()) {
    case ErrorKind::Invalid: return "invalid";
    case ErrorKind::Locked: return "locked";
    case ErrorKind::WrongPasscode: return "wrong_passcode";
    case ErrorKind::Relay:
    case ErrorKind::Service: return error.carried_code();
    case ErrorKind::Keychain: return "keychain";
    case ErrorKind::Database:
    case ErrorKind::Data:
    case ErrorKind::Io: return "storage";
  }
  // Reached only for a value outside the enum, which is also reported as storage.
  return "storage";
}

// Only Keychain, Database and Data get a prefix; Io and the other kinds show their text alone.
std::string app_error_message(const AppError& error) {
  switch (error.kind()) {
    case ErrorKind::Keychain: return "Keychain: " + error.text();
    case ErrorKind::Database: return "Database: " + error.text();
    case ErrorKind::Data: return "Data: " + error.text();
    default: return error.text();
  }
}

nlohmann::ordered_json serialize_app_error(AppError&& error) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["code"] = app_error_code(error);
  object["message"] = app_error_message(error);
  // Only WrongPasscode adds a third key; every other kind has exactly code and message.
  if (error.kind() == ErrorKind::WrongPasscode) object["retryInSeconds"] = error.retry_in_seconds();
  return object;
}

AppError json_error(const nlohmann::json::exception& error) {
  // nlohmann prefixes its texts with "[json.exception.<kind>.<id>] "; the reason follows.
  std::string_view what = error.what();
  if (what.starts_with("[json.exception.")) {
    // "[json.exception.parse_error.101] parse error at ..." becomes "parse error at ...". Without
    // "] " the whole text is kept.
    if (auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  return AppError::data(std::string(what));
}

AppError io_error(const std::error_code& error) { return AppError::io(error.message()); }

// The errno value is read in the generic category, so the message is the standard text for that
// number.
AppError io_error_from_errno(int err) { return AppError::io(std::error_code(err, std::generic_category()).message()); }

}  // namespace tb
