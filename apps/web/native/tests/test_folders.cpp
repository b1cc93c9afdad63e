// The folder lookups and their order.

#include <gtest/gtest.h>

#include <map>

#include "platform/folders.h"
#include "support/cases.h"

namespace tb {
namespace {

// Optional fields are nullopt when the lookup must find nothing; user_db_home is what the second
// lookup function returns, read when HOME is empty or unset.
struct FolderCase {
  const char* label;
  std::map<std::string, std::string> env;
  std::optional<std::string> user_db_home;
  std::optional<std::string> app_dir;
  std::optional<std::string> downloads;
};

class Folders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(Folders, FollowTheLookupOrder) {
  const FolderCase& c = GetParam();
  // The lookup reads only the case's map and user_db_home, never the real environment.
  SystemLookup lookup{[&](const char* name) -> std::optional<std::string> {
                        auto it = c.env.find(name);
                        if (it == c.env.end()) return std::nullopt;
                        return it->second;
                      },
                      [&] { return c.user_db_home; }};
  auto app = app_data_folder(lookup);
  auto downloads = downloads_folder(lookup);
  // Paths are turned into strings so they can be compared with the expected optional strings, with
  // nullopt on both sides when nothing is found.
  EXPECT_EQ(app ? std::optional(app->string()) : std::nullopt, c.app_dir);
  EXPECT_EQ(downloads ? std::optional(downloads->string()) : std::nullopt, c.downloads);
}

// An empty or unset HOME falls back to user_db_home; an absolute XDG_DATA_HOME replaces
// .local/share for the app folder only, a relative one is ignored, and without any home the app
// folder still comes from XDG_DATA_HOME while Downloads is not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, Folders,
    ::testing::Values(
        FolderCase{"home", {{"HOME", "/h"}}, "/db", "/h/.local/share/com.vornhelm.tallybrook", "/h/Downloads"},
        FolderCase{"empty_home_uses_user_db",
                   {{"HOME", ""}},
                   "/db",
                   "/db/.local/share/com.vornhelm.tallybrook",
                   "/db/Downloads"},
        FolderCase{"no_home_uses_user_db", {}, "/db", "/db/.local/share/com.vornhelm.tallybrook", "/db/Downloads"},
        FolderCase{"nothing", {}, std::nullopt, std::nullopt, std::nullopt},
        FolderCase{"xdg_absolute",
                   {{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}},
                   "/db",
                   "/x/com.vornhelm.tallybrook",
                   "/h/Downloads"},
        FolderCase{"xdg_relative_ignored",
                   {{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}},
                   "/db",
                   "/h/.local/share/com.vornhelm.tallybrook",
                   "/h/Downloads"},
        FolderCase{
            "xdg_without_home", {{"XDG_DATA_HOME", "/x"}}, std::nullopt, "/x/com.vornhelm.tallybrook", std::nullopt}),
    test::LabelOf());

}  // namespace
}  // namespace tb
