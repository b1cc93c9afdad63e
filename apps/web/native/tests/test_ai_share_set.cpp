// `ai_share_set` against the store's state: open and unlocked, locked, not open.

#include <gtest/gtest.h>

#include "support/app.h"

namespace tb {
namespace {

// Runs ai_share_set on a TestApp with its store in three states. When the store is open and
// unlocked, the command answers enabled and writes the summary text byte for byte to
// ai-summary.json in the app folder. When a passcode has locked the data, or when the store cannot
// open because its key entry was deleted, it is rejected with locked, and the file keeps its old
// bytes or is never made.
constexpr const char* kSummary = R"({"kind":"tallybrook-summary","version":1,"options":{"months":3}})";

// The summary travels as a JSON string inside the arguments, not as a nested object.
std::string summary_args(const std::string& summary) { return to_json_text(Json{{"summary", summary}}); }

std::filesystem::path summary_file(test::TestApp& app) { return app.folder() / "ai-summary.json"; }

TEST(AiShareSet, StoresTheSummaryWhenTheDataIsOpenAndUnlocked) {
  test::TestApp app;
  auto status = read_json(app.ok("ai_share_set", summary_args(kSummary)));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->at("enabled"), true);
  EXPECT_EQ(test::file_bytes(summary_file(app)), kSummary);
}

TEST(AiShareSet, LockedDataIsRefusedAndTheFileIsLeftAlone) {
  test::TestApp app;
  app.ok("ai_share_set", summary_args(kSummary));
  app.ok("passcode_set", R"({"passcode":"2468"})");
  app.restart();  // every start with a passcode begins locked
  // A different summary, so any overwrite would show in the file's bytes.
  Json error = app.error("ai_share_set", summary_args(R"({"kind":"tallybrook-summary","version":1})"));
  EXPECT_EQ(error.at("code"), "locked");
  EXPECT_EQ(error.at("message"), "Tallybrook is locked");
  EXPECT_EQ(test::file_bytes(summary_file(app)), kSummary);
}

TEST(AiShareSet, ClosedStoreIsRefusedWithItsOpenFailure) {
  test::TestApp app;
  ASSERT_TRUE(app.keychain().delete_item("secrets"));  // the database key is gone
  app.restart();
  Json error = app.error("ai_share_set", summary_args(kSummary));
  EXPECT_EQ(error.at("code"), "locked");
  EXPECT_FALSE(std::filesystem::exists(summary_file(app)));
}

}  // namespace
}  // namespace tb
