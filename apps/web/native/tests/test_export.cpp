// Exporting a report: file names, numbering, symbolic links and file modes.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/file_modes.h"
#include "support/app.h"
#include "support/cases.h"
#include "support/temp_dir.h"
#include "vault/export.h"

namespace tb {
namespace {

// Reads the whole file as bytes; a missing file gives "".
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty saved_as marks a refused name, and message is then the expected refusal text.
struct NameCase {
  const char* label;
  std::string wished;
  std::string saved_as;  // empty when refused
  std::string message;   // the refusal's message
};

class ExportNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExportNames, LandDirectlyInTheFolderOrAreRefused) {
  test::TempDir dir;
  auto folder = dir.path() / "Downloads";
  auto saved = save_new_file(folder, GetParam().wished, "content");
  if (GetParam().saved_as.empty()) {
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind(), ErrorKind::Invalid);
    EXPECT_EQ(app_error_message(saved.error()), GetParam().message);
    // A refused name creates no file: the folder is either absent or empty.
    EXPECT_FALSE(std::filesystem::exists(folder) && !std::filesystem::is_empty(folder));
  } else {
    ASSERT_TRUE(saved) << app_error_message(saved.error());
    EXPECT_EQ(*saved, folder / GetParam().saved_as);
    EXPECT_EQ(read_file(*saved), "content");
  }
}

// Outcomes: path separators and non-ASCII bytes are dropped from the name, the part after the last
// dot must be exactly md, json or csv in lower case, the part before it must have some character
// other than blanks and dots, and a name with no dot left after dropping bytes needs an extension.
INSTANTIATE_TEST_SUITE_P(
    Wished, ExportNames,
    ::testing::Values(NameCase{"plain", "report.md", "report.md", ""},
                      NameCase{"summary_name_unchanged", "Tallybrook summary 2025-01-31.md",
                               "Tallybrook summary 2025-01-31.md", ""},
                      NameCase{"path_separators_dropped", "../../etc/x.csv", "etcx.csv", ""},
                      NameCase{"extension_case_sensitive", "Report.MD", "", "Save as .md, .json or .csv."},
                      NameCase{"empty_stem", ".csv", "", "Save as .md, .json or .csv."},
                      NameCase{"blank_stem", "  .csv", "", "Save as .md, .json or .csv."},
                      NameCase{"dots_only_stem", "...json", "", "Save as .md, .json or .csv."},
                      NameCase{"other_extension", "notes.txt", "", "Save as .md, .json or .csv."},
                      NameCase{"non_ascii_dropped", "r\xC3\xA9sum\xC3\xA9.md", "rsum.md", ""},
                      NameCase{"last_dot_splits", "archive.tar.csv", "archive.tar.csv", ""},
                      NameCase{"no_dot", "report", "", "The file needs an extension."},
                      NameCase{"dot_only_from_dropped_chars", "report\xC2\xB7md", "", "The file needs an extension."},
                      NameCase{"json", "data_2025.json", "data_2025.json", ""}),
    test::LabelOf());

// A taken name gets " (2)", " (3)" and so on before the extension, and earlier files keep their
// content.
TEST(ExportNumbering, SameNameThreeTimesGetsNumberedFiles) {
  test::TempDir dir;
  std::vector<std::string> names;
  for (const char* content : {"one", "two", "three"}) {
    auto saved = save_new_file(dir.path(), "report.md", content);
    ASSERT_TRUE(saved);
    names.push_back(saved->filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"report.md", "report (2).md", "report (3).md"}));
  EXPECT_EQ(read_file(dir.path() / "report.md"), "one");
  EXPECT_EQ(read_file(dir.path() / "report (3).md"), "three");
}

// Both a link to an existing file and a dangling link count as taken names, so the save lands on
// "report (3).md"; the linked file keeps its text and the dangling target is not created.
TEST(ExportNumbering, PlantedSymlinkIsNeverFollowed) {
  test::TempDir dir;
  auto victim = dir.path() / "victim.txt";
  std::ofstream(victim) << "keep me";
  std::filesystem::create_symlink(victim, dir.path() / "report.md");
  std::filesystem::create_symlink(dir.path() / "missing-target", dir.path() / "report (2).md");

  auto saved = save_new_file(dir.path(), "report.md", "new");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->filename(), "report (3).md");
  EXPECT_EQ(read_file(victim), "keep me");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing-target"));
}

// With the plain name and every number from 2 to 999 taken, the save is refused and "r (1000).md"
// is not made.
TEST(ExportNumbering, AllNumbersTakenIsRefused) {
  test::TempDir dir;
  std::ofstream(dir.path() / "r.md");
  for (int n = 2; n <= 999; ++n) std::ofstream(dir.path() / ("r (" + std::to_string(n) + ").md"));
  auto saved = save_new_file(dir.path(), "r.md", "x");
  ASSERT_FALSE(saved);
  EXPECT_EQ(app_error_message(saved.error()), "Too many files with that name.");
}

// Missing parent folders are created, and empty content still gives a file of zero bytes.
TEST(ExportFiles, EmptyContentMakesAnEmptyFileAndMissingFoldersAreCreated) {
  test::TempDir dir;
  auto saved = save_new_file(dir.path() / "a" / "Downloads", "empty.csv", "");
  ASSERT_TRUE(saved);
  EXPECT_EQ(std::filesystem::file_size(*saved), 0u);
}

// With a user mask of 022, a new file gets 0666 & ~022 = 0644 even after keep_new_files_private;
// the mask is restored before any ASSERT can end the test early.
TEST(ExportFiles, AWindowThatKeepsItsOwnFilesPrivateStillSavesUnderTheUsersMask) {
  test::TempDir dir;
  const mode_t user_mask = ::umask(022);
  keep_new_files_private();  // as window mode does at its start
  auto saved = save_new_file(dir.path(), "r.md", "x");
  ::umask(user_mask);
  ASSERT_TRUE(saved);
  struct stat info {};
  ASSERT_EQ(::stat(saved->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777u, 0644u);
}

// A regular file where a folder is needed makes the save fail with the Io kind, shown to callers
// as the "storage" code.
TEST(ExportFiles, UnwritableFolderIsAnIoError) {
  test::TempDir dir;
  std::ofstream(dir.path() / "file");
  auto saved = save_new_file(dir.path() / "file" / "Downloads", "r.md", "x");
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind(), ErrorKind::Io);
  EXPECT_EQ(app_error_code(saved.error()), "storage");
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// Replaces the app's Downloads lookup with a fixed folder beside the app folder, so the command
// writes only inside the test's temporary space.
class ExportCommand : public ::testing::Test {
 protected:
  void SetUp() override { point_downloads_at(downloads_); }
  void point_downloads_at(std::filesystem::path folder) {
    app_handle(app_.states()).downloads_folder = [folder]() -> Result<std::filesystem::path> { return folder; };
  }
  std::string args(const std::string& name, const std::string& content) {
    return to_json_text(Json{{"name", name}, {"content", content}});
  }
  test::TestApp app_;
  // Declared after app_, so app_ is already built when this initializer reads its folder.
  std::filesystem::path downloads_ = app_.folder().parent_path() / "home" / "Downloads";
};

// The command answers the full path as a JSON string, and a second save of the same name gets "
// (2)".
TEST_F(ExportCommand, AnswersTheFullPathOfTheNewFile) {
  auto first = read_json(app_.ok("export_save", args("Tallybrook summary 2025-01-31.md", "# Summary\n")));
  auto second = read_json(app_.ok("export_save", args("Tallybrook summary 2025-01-31.md", "again")));
  EXPECT_EQ(*first, (downloads_ / "Tallybrook summary 2025-01-31.md").string());
  EXPECT_EQ(*second, (downloads_ / "Tallybrook summary 2025-01-31 (2).md").string());
  EXPECT_EQ(read_file(downloads_ / "Tallybrook summary 2025-01-31.md"), "# Summary\n");
}

TEST_F(ExportCommand, LockedDataSavesNothing) {
  app_.ok("passcode_set", R"({"passcode":"2468"})");
  app_.restart();
  // The restart replaces the app state, including the Downloads lookup set in SetUp, so it is set
  // again.
  point_downloads_at(downloads_);
  Json error = app_.error("export_save", args("report.md", "x"));
  EXPECT_EQ(error.at("code"), "locked");
  EXPECT_FALSE(std::filesystem::exists(downloads_ / "report.md"));
}

// A failing Downloads lookup comes back with the code "invalid", and its message is the lookup's
// reason after a fixed prefix.
TEST_F(ExportCommand, MissingDownloadsFolderNamesTheReason) {
  app_handle(app_.states()).downloads_folder = []() -> Result<std::filesystem::path> {
    return fail(AppError::io("unknown path"));
  };
  Json error = app_.error("export_save", args("report.md", "x"));
  EXPECT_EQ(error, (Json{{"code", "invalid"}, {"message", "Couldn't find your Downloads folder: unknown path"}}));
}

// Name refusals reach the caller as an error object with the "invalid" code and the same message
// that save_new_file gives.
TEST_F(ExportCommand, BadNamesAreInvalidErrorObjects) {
  Json error = app_.error("export_save", args("Report.MD", "x"));
  EXPECT_EQ(error, (Json{{"code", "invalid"}, {"message", "Save as .md, .json or .csv."}}));
}

}  // namespace
}  // namespace tb
