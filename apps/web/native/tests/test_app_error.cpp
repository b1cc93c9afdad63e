// The command error object written from the error value.

#include <gtest/gtest.h>

#include "core/app_error.h"
#include "core/json.h"
#include "support/cases.h"

namespace tb {
namespace {

struct ErrorCase {
  const char* label;
  AppError error;
  const char* expected;  // the command error object as compact JSON
};

class CommandErrorObject : public ::testing::TestWithParam<ErrorCase> {};

// The message is read before the error is moved into serialize_app_error, because the moved-from
// value may no longer hold it; the last check ties the serialised "message" field to
// app_error_message, so the two paths must agree.
TEST_P(CommandErrorObject, SerializesCodeMessageAndRetry) {
  AppError error = GetParam().error;
  std::string message = app_error_message(error);
  std::string text = to_json_text(serialize_app_error(std::move(error)));
  EXPECT_EQ(text, GetParam().expected);
  EXPECT_EQ(read_json(text)->at("message").get<std::string>(), message);
}

// In these cases only wrong_passcode adds retryInSeconds, even when it is 0. Relay and coded
// errors pass their own code through unchanged, including an empty one. Keychain errors keep their
// own code and gain a "Keychain: " prefix. Database, data and errno-based I/O errors all report
// "storage", but only the first two are prefixed. The last case shows quotes and newlines escaped
// once, by the JSON writer.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CommandErrorObject,
    ::testing::Values(ErrorCase{"invalid", AppError::invalid("Name is too long"),
                                R"({"code":"invalid","message":"Name is too long"})"},
                      ErrorCase{"locked", AppError::locked("Tallybrook is locked"),
                                R"({"code":"locked","message":"Tallybrook is locked"})"},
                      ErrorCase{"wrong_passcode_zero", AppError::wrong_passcode(0),
                                R"({"code":"wrong_passcode","message":"Wrong passcode","retryInSeconds":0})"},
                      ErrorCase{"wrong_passcode_wait", AppError::wrong_passcode(3600),
                                R"({"code":"wrong_passcode","message":"Wrong passcode","retryInSeconds":3600})"},
                      ErrorCase{"relay_passes_code", AppError::relay("ITEM_LOGIN_REQUIRED", "Sign in again"),
                                R"({"code":"ITEM_LOGIN_REQUIRED","message":"Sign in again"})"},
                      ErrorCase{"relay_empty_code", AppError::relay("", "odd"), R"({"code":"","message":"odd"})"},
                      ErrorCase{"service", coded_error("other_owner", "Another account owns this data"),
                                R"({"code":"other_owner","message":"Another account owns this data"})"},
                      ErrorCase{"keychain_prefix", AppError::keychain("The stored key is damaged"),
                                R"({"code":"keychain","message":"Keychain: The stored key is damaged"})"},
                      ErrorCase{"database_prefix", AppError::database(26, "file is not a database"),
                                R"({"code":"storage","message":"Database: file is not a database"})"},
                      ErrorCase{"data_prefix", AppError::data("expected value at line 1"),
                                R"({"code":"storage","message":"Data: expected value at line 1"})"},
                      ErrorCase{"io_no_prefix", io_error_from_errno(ENOENT),
                                R"({"code":"storage","message":"No such file or directory"})"},
                      ErrorCase{"quotes_escaped_only_as_json", AppError::invalid("a \"b\"\n"),
                                R"({"code":"invalid","message":"a \"b\"\n"})"}),
    test::LabelOf());

// The prefix is already part of the kept text, so wrapping that text in a locked error neither
// doubles the prefix nor drops it.
TEST(CommandErrorObject, KeptKeychainMessageReadsTheSameWhenReportedAsLocked) {
  // The store keeps an open failure's message and reports it later as a Locked error.
  std::string kept = app_error_message(AppError::keychain("The stored key is damaged"));
  std::string text = to_json_text(serialize_app_error(AppError::locked(kept)));
  EXPECT_EQ(text, R"({"code":"locked","message":"Keychain: The stored key is damaged"})");
}

// A truncated document makes read_json fail. The failure must be a Data error with code "storage"
// and a message starting "Data: ", and must carry none of the JSON library's "[json.exception"
// wording.
TEST(CommandErrorObject, JsonFailuresBecomeDataWithTheReadersReason) {
  auto parsed = read_json("{\"a\":");
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().kind(), ErrorKind::Data);
  EXPECT_EQ(app_error_code(parsed.error()), "storage");
  EXPECT_TRUE(app_error_message(parsed.error()).starts_with("Data: "));
  EXPECT_EQ(app_error_message(parsed.error()).find("[json.exception"), std::string::npos);
}

}  // namespace
}  // namespace tb
