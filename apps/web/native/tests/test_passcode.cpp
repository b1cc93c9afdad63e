// The passcode lock: setting it, wrong passcodes and their waiting time, and restarts.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/app.h"
#include "support/cases.h"
#include "vault/passcode.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {
namespace {

using namespace std::chrono_literals;
using test::TestApp;

// The error body of every refused unlock in these tests; a retryInSeconds of 0 means no wait is
// owed, so the next try is checked at once.
Json wrong(std::uint64_t seconds) {
  return Json({{"code", "wrong_passcode"}, {"message", "Wrong passcode"}, {"retryInSeconds", seconds}});
}

// An app with the passcode "2468" set, then locked.
struct LockedApp : TestApp {
  LockedApp() {
    ok("passcode_set", R"({"passcode":"2468"})");
    ok("lock");
  }
  std::string status() { return ok("app_status"); }
};

TEST(PasscodeLock, WrongPasscodesEarnAGrowingWaitThatIsNotCheckedUntilItEnds) {
  LockedApp app;
  // The first four wrong tries owe nothing; the fifth starts a 30-second wait.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(app.error("unlock", R"({"passcode":"0000"})"), wrong(0)) << i;
  EXPECT_EQ(app.error("unlock", R"({"passcode":"0000"})"), wrong(30));
  // Within the wait even the right passcode is refused, with the whole seconds left plus one.
  app.clock().advance(1ms);
  // 29.999 s are left: 29 whole seconds plus one gives 30.
  EXPECT_EQ(app.error("unlock", R"({"passcode":"2468"})"), wrong(30));
  app.clock().advance(1499ms);
  // After 1500 ms in all, 28.5 s are left: 28 plus one gives 29.
  EXPECT_EQ(app.error("unlock", R"({"passcode":"2468"})"), wrong(29));
  // This makes exactly 30 s, so the wait has just ended and the next try is checked.
  app.clock().advance(28500ms);
  // The wait is over: a wrong one counts on from five.
  EXPECT_EQ(app.error("unlock", R"({"passcode":"0000"})"), wrong(60));
  app.clock().advance(60s);
  EXPECT_EQ(app.ok("unlock", R"({"passcode":"2468"})"), "null");
  EXPECT_EQ(app.ok("records_all", R"({"resource":"accounts"})"), "[]");
  app.ok("lock");
  // The successful unlock cleared the count, so a wrong try owes nothing again.
  EXPECT_EQ(app.error("unlock", R"({"passcode":"0000"})"), wrong(0));
}

TEST(PasscodeLock, TheWaitDoublesUpToAnHour) {
  LockedApp app;
  std::vector<std::uint64_t> got;
  // Each wait is waited out exactly, so every try is checked. From the fifth try on, the wait is
  // 30 s doubled per try: the twelfth would be 30 × 2^7 = 3840 s and is cut to 3600.
  for (int i = 0; i < 14; ++i) {
    got.push_back(app.error("unlock", R"({"passcode":"9999"})").value("retryInSeconds", 999u));
    app.clock().advance(std::chrono::seconds(got.back()));
  }
  EXPECT_EQ(got, (std::vector<std::uint64_t>{0, 0, 0, 0, 30, 60, 120, 240, 480, 960, 1920, 3600, 3600, 3600}));
}

TEST(PasscodeLock, ARestartBeginsLockedWithTheCountCleared) {
  LockedApp app;
  for (int i = 0; i < 5; ++i) (void)app.error("unlock", R"({"passcode":"0000"})");
  app.restart();
  EXPECT_EQ(app.error("records_all", R"({"resource":"accounts"})")["message"], "Tallybrook is locked");
  // Five wrong tries were made before the restart, yet the first wrong try after it owes nothing
  // and the right passcode opens at once.
  EXPECT_EQ(app.error("unlock", R"({"passcode":"0000"})"), wrong(0));
  EXPECT_EQ(app.ok("unlock", R"({"passcode":"2468"})"), "null");
}

TEST(PasscodeLock, WithoutAPasscodeUnlockTakesAnyTextAndLockChangesNothingVisible) {
  TestApp app;
  EXPECT_EQ(app.ok("unlock", R"({"passcode":""})"), "null");
  EXPECT_EQ(app.ok("lock"), "null");
  EXPECT_NE(app.ok("app_status").find(R"("hasPasscode":false,"locked":false)"), std::string::npos);
  // An unlock with no passcode member is refused as a call rather than given an error body.
  EXPECT_EQ(app.call("unlock", "{}").kind, CommandReply::Kind::Refused);
}

TEST(PasscodeLock, AStoredHashThatDoesNotReadIsAlwaysAWrongPasscode) {
  for (const char* stored : {"", "not a hash", "$argon2d$v=19$m=19456,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaA"}) {
    SCOPED_TRACE(stored);
    TestApp app;
    // The hash is written straight into the settings. Any text there, the empty one included,
    // makes the app report a passcode and start locked, and the empty passcode is answered as
    // wrong. The third text names argon2d, not the argon2id that passcode_set writes.
    ASSERT_TRUE(meta_set(*store_handle(app.vault()).value(), kPasscodeHashKey, stored));
    EXPECT_NE(app.ok("app_status").find(R"("hasPasscode":true,"locked":true)"), std::string::npos);
    EXPECT_EQ(app.error("unlock", R"({"passcode":""})"), wrong(0));
  }
}

TEST(PasscodeLock, UnlockNeedsTheOpenStore) {
  TestApp app;
  // With a secrets keychain item of {} across the restart, unlock answers with code locked; only
  // the first 30 characters of the message are compared.
  app.keychain().put_item("secrets", "{}");
  app.restart();
  Json error = app.error("unlock", R"({"passcode":"2468"})");
  EXPECT_EQ(error["code"], "locked");
  EXPECT_EQ(error["message"].get<std::string>().substr(0, 30), "This device's key for your Tal");
}

// Concatenates piece the given number of times: repeat("€", 64) is 64 characters but 192 bytes.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct SetCase {
  std::string label;
  std::string passcode;
  bool accepted;
};

class PasscodeLength : public ::testing::TestWithParam<SetCase> {};

TEST_P(PasscodeLength, IsCountedInCharactersWithoutTrimming) {
  const SetCase& c = GetParam();
  TestApp app;
  std::string args = to_json_text(Json({{"passcode", c.passcode}}));
  // Length is counted in characters. ééé is 6 bytes but 3 characters, so it is refused; 64 € are
  // 192 bytes and are accepted; the leading spaces of "  ab" make up its 4. The empty text is
  // refused like any short one and is not taken as a removal.
  if (!c.accepted) {
    EXPECT_EQ(app.error("passcode_set", args), Json({{"code", "invalid"}, {"message", "Use 4 to 64 characters"}}));
    EXPECT_NE(app.ok("app_status").find(R"("hasPasscode":false)"), std::string::npos);
    return;
  }
  EXPECT_EQ(app.ok("passcode_set", args), "null");
  // Set and still unlocked; after a lock only the exact text opens it.
  EXPECT_NE(app.ok("app_status").find(R"("hasPasscode":true,"locked":false)"), std::string::npos);
  app.ok("lock");
  // One wrong try comes first; a single miss owes no wait, so the exact text still opens right
  // after it.
  if (c.passcode.size() > 1) {
    (void)app.error("unlock", to_json_text(Json({{"passcode", c.passcode.substr(1)}})));
  }
  EXPECT_EQ(app.ok("unlock", args), "null");
}

INSTANTIATE_TEST_SUITE_P(Cases, PasscodeLength,
                         ::testing::Values(SetCase{"empty_is_not_none", "", false}, SetCase{"three", "abc", false},
                                           SetCase{"four", "abcd", true}, SetCase{"spaces_count", "  ab", true},
                                           SetCase{"three_two_byte_chars", "ééé", false},
                                           SetCase{"sixty_four_multi_byte", repeat("€", 64), true},
                                           SetCase{"sixty_five", repeat("a", 65), false}),
                         test::LabelOf());

TEST(PasscodeSet, IsGuardedFirstAndRemovingNeedsTheDataUnlocked) {
  LockedApp app;
  // Even an invalid passcode, null, or no member at all is answered locked: the guard runs before
  // the passcode is looked at.
  for (const char* args : {R"({"passcode":"ab"})", R"({"passcode":"1357"})", R"({"passcode":null})", "{}"}) {
    EXPECT_EQ(app.error("passcode_set", args), Json({{"code", "locked"}, {"message", "Tallybrook is locked"}})) << args;
  }
  app.ok("unlock", R"({"passcode":"2468"})");
  // Null removes the passcode once the app is unlocked; the lock that follows then leaves the app
  // open and its records readable.
  EXPECT_EQ(app.ok("passcode_set", R"({"passcode":null})"), "null");
  app.ok("lock");
  EXPECT_NE(app.status().find(R"("hasPasscode":false,"locked":false)"), std::string::npos);
  EXPECT_EQ(app.ok("records_all", R"({"resource":"accounts"})"), "[]");
}

TEST(PasscodeHash, IsAnArgon2idPhcStringWithAFreshSaltEachTime) {
  // Argon2id, version 19, m=19456, t=2, p=1, then unpadded base64 of 22 characters (16 bytes of
  // salt) and of 43 characters (32 bytes of hash).
  const std::regex phc(R"(\$argon2id\$v=19\$m=19456,t=2,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43})");
  TestApp app;
  auto handle = store_handle(app.vault()).value();
  app.ok("passcode_set", R"({"passcode":"correct horse"})");
  std::string first = meta_get(*handle, kPasscodeHashKey).value().value();
  app.ok("passcode_set", R"({"passcode":"correct horse"})");
  std::string second = meta_get(*handle, kPasscodeHashKey).value().value();
  EXPECT_TRUE(std::regex_match(first, phc)) << first;
  EXPECT_TRUE(std::regex_match(second, phc)) << second;
  // Setting the same passcode twice gives different strings, so each set draws a new salt; both
  // verify the passcode, and a trailing space does not.
  EXPECT_NE(first, second);
  EXPECT_TRUE(passcode_matches(first, "correct horse"));
  EXPECT_TRUE(passcode_matches(second, "correct horse"));
  EXPECT_FALSE(passcode_matches(first, "correct horse "));
}

}  // namespace
}  // namespace tb
