// `app_status` and saving the profile.

#include <gtest/gtest.h>

#include <string>

#include "account/account_info.h"
#include "support/app.h"
#include "support/cases.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {
namespace {

using test::TestApp;

// The arguments are ignored. The reply is compared byte for byte, so the key order and the
// explicit nulls are part of what is checked.
TEST(AppStatus, AFreshInstallationIsReadyAndOpenInTheDeclaredKeyOrder) {
  TestApp app;
  EXPECT_EQ(
      app.ok("app_status", R"({"id":"ignored"})"),
      R"({"ready":true,"problem":null,"profile":null,"hasPasscode":false,"locked":false,"account":null,"server":true})");
}

TEST(AppStatus, ReportsTheProfileAndAccountWhileLocked) {
  TestApp app;
  // The name carries spaces around it, quotes, a backslash and a newline; the status must show it
  // trimmed and escaped again.
  app.ok("profile_save", R"({"name":"  Ann \"Q\" \\ Lee \n"})");
  app.ok("passcode_set", R"({"passcode":"2468"})");
  // The account entry is written straight into the key store, with no sign-in step.
  ASSERT_TRUE(app.vault().keys->set_secret(kAccountEntry, account_info_json({"u-1", "ann@example.com", "Ann"})));
  app.ok("lock");
  // The profile and account stay visible while the app is locked.
  EXPECT_EQ(app.ok("app_status"),
            R"({"ready":true,"problem":null,"profile":{"name":"Ann \"Q\" \\ Lee"},"hasPasscode":true,"locked":true,)"
            R"("account":{"id":"u-1","email":"ann@example.com","name":"Ann"},"server":true})");
  app.ok("unlock", R"({"passcode":"2468"})");
  // After unlocking, only the locked flag changes.
  EXPECT_NE(app.ok("app_status").find(R"("hasPasscode":true,"locked":false,)"), std::string::npos);
}

TEST(AppStatus, AStoreThatDidNotOpenStillReportsAccountAndServer) {
  // The only server entry has an empty apiUrl, so server reports false.
  TestApp app(R"({"dev":{"apiUrl":"","region":"r","clientId":"c"}})");
  ASSERT_TRUE(app.vault().keys->set_secret(kAccountEntry, account_info_json({"u-1", "a@b.c", std::nullopt})));
  std::string secrets = app.keychain().item("secrets").value();
  auto object = read_json(secrets).value();
  // Dropping database-key from the stored secrets item and restarting makes the store fail to open
  // with the missing-key text, while the account is still read from the keychain and its absent
  // name becomes JSON null.
  object.erase("database-key");
  app.keychain().put_item("secrets", to_json_text(object));
  app.restart();
  EXPECT_EQ(
      app.ok("app_status"),
      R"({"ready":false,"problem":"This device's key for your Tallybrook data is missing from the keychain, so the )"
      R"(data can't be opened.","profile":null,"hasPasscode":false,"locked":true,)"
      R"("account":{"id":"u-1","email":"a@b.c","name":null},"server":false})");
}

TEST(AppStatus, AStoredProfileThatDoesNotReadIsNoProfile) {
  // Texts that must read as no profile: malformed JSON, a non-string name, a repeated name, an
  // array, an empty object, and valid JSON followed by a NUL and more text; for the last, 31 is 14
  // + 1 + 16 bytes, so the embedded NUL is kept.
  for (const std::string& stored :
       {std::string("{not json"), std::string(R"({"name":1})"), std::string(R"({"name":"a","name":"b"})"),
        std::string(R"(["name"])"), std::string(R"({})"),
        std::string("{\"name\":\"Pat\"}\0{\"name\":\"Other\"}", 31)}) {
    SCOPED_TRACE(stored);
    TestApp app;
    // Writes the meta row directly, bypassing profile_save's checks.
    ASSERT_TRUE(meta_set(*store_handle(app.vault()).value(), kProfileKey, stored));
    EXPECT_NE(app.ok("app_status").find(R"("profile":null)"), std::string::npos);
  }
  TestApp app;
  // Unknown keys next to a string name are ignored.
  ASSERT_TRUE(meta_set(*store_handle(app.vault()).value(), kProfileKey, R"({"other":true,"name":"Kim"})"));
  EXPECT_NE(app.ok("app_status").find(R"("profile":{"name":"Kim"})"), std::string::npos);
}

struct NameCase {
  std::string label;
  std::string name;
  // name is what profile_save receives; stored is the exact name expected in the meta row.
  std::string stored;  // empty: refused
};

// With "ж", which takes two UTF-8 bytes, 80 repeats are 160 bytes but 80 characters.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class ProfileName : public ::testing::TestWithParam<NameCase> {};

// A refused name gives the invalid error and leaves no meta row; an accepted one answers JSON null
// and stores the trimmed name serialized again.
TEST_P(ProfileName, IsTrimmedAndLimitedToEightyCharacters) {
  const NameCase& c = GetParam();
  TestApp app;
  std::string args = to_json_text(Json({{"name", c.name}}));
  if (c.stored.empty()) {
    EXPECT_EQ(app.error("profile_save", args),
              Json({{"code", "invalid"}, {"message", "Enter a name of up to 80 characters"}}));
    EXPECT_FALSE(meta_get(*store_handle(app.vault()).value(), kProfileKey).value());
    return;
  }
  EXPECT_EQ(app.ok("profile_save", args), "null");
  EXPECT_EQ(meta_get(*store_handle(app.vault()).value(), kProfileKey).value(),
            to_json_text(Json({{"name", c.stored}})));
}

// The limit counts characters after trimming: 80 two-byte letters pass, 81 fail, and 80 letters
// with a space on each side pass; the ideographic space and the no-break space are trimmed too,
// and empty or blank names are refused.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileName,
                         ::testing::Values(NameCase{"plain", "Ann", "Ann"},
                                           NameCase{"spaces_around", "  Ann Lee\t", "Ann Lee"},
                                           NameCase{"unicode_space_around", "\u3000Ann\u00a0", "Ann"},
                                           NameCase{"empty", "", ""}, NameCase{"blank", " \n\t ", ""},
                                           NameCase{"eighty_multi_byte", repeat("ж", 80), repeat("ж", 80)},
                                           NameCase{"eighty_one", repeat("ж", 81), ""},
                                           NameCase{"eighty_after_trim", " " + repeat("a", 80) + " ", repeat("a", 80)}),
                         test::LabelOf());

// With the app locked, a blank name still gets invalid, so the name is checked before the lock
// guard; a valid name then meets the locked error.
TEST(ProfileSave, ChecksTheNameBeforeTheLockAndIsGuardedAfterIt) {
  TestApp app;
  app.ok("passcode_set", R"({"passcode":"2468"})");
  app.ok("lock");
  EXPECT_EQ(app.error("profile_save", R"({"name":" "})")["code"], "invalid");
  EXPECT_EQ(app.error("profile_save", R"({"name":"Ann"})"),
            Json({{"code", "locked"}, {"message", "Tallybrook is locked"}}));
}

}  // namespace
}  // namespace tb
