// The shared summary file: storing it, its status and removing it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_table.h"
#include "core/dispatcher.h"
#include "summary/summary_commands.h"
#include "support/cases.h"
#include "support/temp_dir.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// The summary already on disk before a store; every failing store must leave these exact bytes,
// and its options {"months":3} reappear in the dispatcher test's status reply.
const std::string kPrevious = R"({"kind":"tallybrook-summary","options":{"months":3}})";

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Truncating replaces any earlier content entirely, and binary mode writes the text's newlines
// unchanged, so later byte-for-byte comparisons hold.
void write_text(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Masking with 07777 keeps only the permission, setuid, setgid and sticky bits and drops the
// file-type bits, so a regular file created 0600 compares equal to 0600u; a failed stat is
// recorded as a test failure and the zeroed mode is returned.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// A summary text of exactly `size` bytes.
std::string summary_of_size(std::size_t size) {
  // The head is 36 bytes and the tail 2, so the padding is size minus 38: for 8388608 that is
  // 8388570 'x' characters; a size under 38 would wrap the unsigned subtraction.
  std::string head = R"({"kind":"tallybrook-summary","pad":")";
  std::string tail = "\"}";
  return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

// Serialising through the ordered form keeps the status's keys in their declared order, which the
// status tests compare as whole text.
std::string status_text(const AiShareStatus& status) { return to_json_text(to_ordered_json(status)); }

// The expected status always ends with the command, the path of the running test executable read
// from /proc/self/exe and quoted by Json::dump so any escaping matches the real output.
std::string expected_status(std::string_view enabled_and_time, std::string_view options) {
  return "{" + std::string(enabled_and_time) + ",\"options\":" + std::string(options) +
         ",\"command\":" + Json(fs::read_symlink("/proc/self/exe").string()).dump() + "}";
}

// A case's summary text: as written, or of an exact size, built only when its test runs.
struct SummaryText {
  // Left implicit so a case can give a string literal directly, while the size constructor is
  // explicit so no number turns into a summary by accident.
  SummaryText(const char* text) : written(text) {}
  explicit SummaryText(std::size_t bytes) : size(bytes) {}
  // A size of 0 selects the written text, so a zero-byte sized summary cannot be asked for;
  // building only here keeps the 8 MiB texts out of memory until their case runs.
  [[nodiscard]] std::string build() const { return size == 0 ? std::string(written) : summary_of_size(size); }

  const char* written = "";
  std::size_t size = 0;
};

struct StoreCase {
  const char* label;
  SummaryText text;
  std::string code;     // empty when the summary is stored
  std::string message;  // the error message, or its beginning for parser texts
  std::string options;  // the status's options after a successful store
};

class StoreSummary : public ::testing::TestWithParam<StoreCase> {};

// The previous summary is written first so that a rejected store can be shown to keep it; a
// successful one must leave the given bytes exactly, mode 0600 and no ai-summary.json.tmp.
TEST_P(StoreSummary, StoresValidSummariesExactlyAndKeepsThePreviousOneOtherwise) {
  const StoreCase& c = GetParam();
  const std::string text = c.text.build();
  test::TempDir temp;
  DirState dir{temp.path() / "app"};
  fs::create_directories(dir.path);
  write_text(dir.path / "ai-summary.json", kPrevious);

  auto stored = store_shared_summary(dir, text);
  if (c.code.empty()) {
    ASSERT_TRUE(stored.has_value()) << app_error_message(stored.error());
    EXPECT_EQ(read_text(dir.path / "ai-summary.json"), text);
    EXPECT_EQ(mode_of(dir.path / "ai-summary.json"), 0600u);
    EXPECT_FALSE(fs::exists(dir.path / "ai-summary.json.tmp"));
    EXPECT_EQ((*stored)["enabled"], true);
    // Options are compared as dumped text, "null" when the stored summary has no options key.
    EXPECT_EQ((*stored)["options"].dump(), c.options);
  } else {
    ASSERT_FALSE(stored.has_value());
    EXPECT_EQ(app_error_code(stored.error()), c.code);
    EXPECT_TRUE(app_error_message(stored.error()).starts_with(c.message)) << app_error_message(stored.error());
    EXPECT_EQ(read_text(dir.path / "ai-summary.json"), kPrevious);
  }
}

// The size limit is inclusive: 8388608 bytes is stored and 8388609 is "invalid". The kind must be
// the exact lower-case string, while text that fails to parse is a "storage" error whose message
// is checked only by its beginning, since the column varies. The "spaces_and_newlines_kept" case
// stores the file byte for byte yet reports its options with keys sorted, "b","a" becoming
// "a","b".
INSTANTIATE_TEST_SUITE_P(
    Texts, StoreSummary,
    ::testing::Values(
        StoreCase{"exactly_8_mib", SummaryText(std::size_t{8388608}), "", "", "null"},
        StoreCase{"one_byte_over_8_mib", SummaryText(std::size_t{8388609}), "invalid",
                  "The summary is too large to share.", ""},
        StoreCase{"capital_kind", R"({"kind":"Tallybrook-summary"})", "invalid", "That isn't a Tallybrook summary.",
                  ""},
        StoreCase{"empty_array", "[]", "invalid", "That isn't a Tallybrook summary.", ""},
        StoreCase{"kind_not_a_string", R"({"kind":1})", "invalid", "That isn't a Tallybrook summary.", ""},
        StoreCase{"no_kind", R"({"options":{}})", "invalid", "That isn't a Tallybrook summary.", ""},
        StoreCase{"not_json", "{\n  \"kind\": tallybrook}", "storage", "Data: parse error at line 2, column", ""},
        StoreCase{"trailing_text", R"({"kind":"tallybrook-summary"} {})", "storage", "Data: parse error at line 1", ""},
        StoreCase{"only_kind", R"({"kind":"tallybrook-summary"})", "", "", "null"},
        StoreCase{"spaces_and_newlines_kept",
                  "  {\n \"kind\" : \"tallybrook-summary\",\n\"options\": {\"b\":1, \"a\":[]} }\n\n", "", "",
                  R"({"a":[],"b":1})"},
        // Integers past 64 bits read as floating-point numbers, as everywhere else.
        StoreCase{"huge_integer", R"({"kind":"tallybrook-summary","options":{"n":100000000000000000000}})", "", "",
                  R"({"n":1e+20})"}),
    test::LabelOf());

// Every missing folder on the way to a/b/app is created by the store itself.
TEST(StoreSummary, CreatesTheFolderAndOverwritesAStaleTemporaryFile) {
  test::TempDir temp;
  DirState dir{temp.path() / "a" / "b" / "app"};
  auto first = store_shared_summary(dir, R"({"kind":"tallybrook-summary","options":1})");
  ASSERT_TRUE(first.has_value());

  // A failed write may leave a temporary file behind, with any content and mode.
  write_text(dir.path / "ai-summary.json.tmp", "stale stale stale stale stale");
  ::chmod((dir.path / "ai-summary.json.tmp").c_str(), 0644);
  // The status reads only ai-summary.json, so a stale temporary file beside it does not change the
  // options reported.
  EXPECT_EQ(share_status(dir.path).options, Json(1));

  const std::string second = R"({"kind":"tallybrook-summary","options":2})";
  // A stale 0644 temporary file neither blocks the next store nor passes its mode on: the summary
  // still ends up 0600 with the new text.
  ASSERT_TRUE(store_shared_summary(dir, second).has_value());
  EXPECT_EQ(read_text(dir.path / "ai-summary.json"), second);
  EXPECT_EQ(mode_of(dir.path / "ai-summary.json"), 0600u);
}

// A directory at the temporary path makes the store fail before the summary is touched; the
// message is the system's own error text.
TEST(StoreSummary, FileSystemFailuresAreStorageErrorsAndKeepThePreviousSummary) {
  test::TempDir temp;
  DirState dir{temp.path() / "app"};
  fs::create_directories(dir.path / "ai-summary.json.tmp");  // the temporary file cannot be opened
  write_text(dir.path / "ai-summary.json", kPrevious);
  auto stored = store_shared_summary(dir, R"({"kind":"tallybrook-summary"})");
  ASSERT_FALSE(stored.has_value());
  EXPECT_EQ(app_error_code(stored.error()), "storage");
  EXPECT_EQ(app_error_message(stored.error()), "Is a directory");
  EXPECT_EQ(read_text(dir.path / "ai-summary.json"), kPrevious);

  // Here the folder's path runs through a plain file, so creating the folders fails with "Not a
  // directory".
  write_text(temp.path() / "plain-file", "");
  auto no_folder =
      store_shared_summary(DirState{temp.path() / "plain-file" / "app"}, R"({"kind":"tallybrook-summary"})");
  ASSERT_FALSE(no_folder.has_value());
  EXPECT_EQ(app_error_code(no_folder.error()), "storage");
  EXPECT_EQ(app_error_message(no_folder.error()), "Not a directory");
}

struct StatusCase {
  const char* label;
  std::optional<std::string> file;  // content of ai-summary.json, or no file
  std::optional<long> mtime;        // modification time to set, in Unix seconds
  std::string enabled_and_time;     // the expected start of the status object
  std::string options;
};

class ShareStatus : public ::testing::TestWithParam<StatusCase> {};

// A temporary file with stale options is written in every case to show that the status ignores it;
// utimensat sets both access and modification time to the case's seconds.
TEST_P(ShareStatus, ReportsTheFileInDeclaredKeyOrder) {
  const StatusCase& c = GetParam();
  test::TempDir temp;
  if (c.file) write_text(temp.path() / "ai-summary.json", *c.file);
  if (c.mtime) {
    struct timespec times[2] = {{*c.mtime, 0}, {*c.mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (temp.path() / "ai-summary.json").c_str(), times, 0), 0);
  }
  write_text(temp.path() / "ai-summary.json.tmp", R"({"kind":"tallybrook-summary","options":"stale"})");
  EXPECT_EQ(status_text(share_status(temp.path())), expected_status(c.enabled_and_time, c.options));
}

// A file that is not JSON, or not an object, still reports enabled with null options. A
// modification time before 1970 reports enabled false and updatedAt null, yet its options are
// still read from the file.
INSTANTIATE_TEST_SUITE_P(
    Files, ShareStatus,
    ::testing::Values(
        StatusCase{"no_file", std::nullopt, std::nullopt, R"("enabled":false,"updatedAt":null)", "null"},
        StatusCase{"summary", R"({"options":{"months":6,"detail":"totals"},"kind":"tallybrook-summary"})", 1718000000,
                   R"("enabled":true,"updatedAt":1718000000)", R"({"detail":"totals","months":6})"},
        StatusCase{"not_json", "{ not json", 1700000000, R"("enabled":true,"updatedAt":1700000000)", "null"},
        StatusCase{"not_an_object", R"([{"options":1}])", 0, R"("enabled":true,"updatedAt":0)", "null"},
        StatusCase{"options_null", R"({"options":null})", 5, R"("enabled":true,"updatedAt":5)", "null"},
        StatusCase{"before_1970", R"({"options":true})", -100, R"("enabled":false,"updatedAt":null)", "true"}),
    test::LabelOf());

// Only ai-summary.json is removed, the temporary file stays, and a second removal or a missing
// folder both succeed; a directory at the summary's path is a "storage" error.
TEST(RemoveSummaryFile, RemovesOnlyTheSummaryAndTakesAMissingFileAsDone) {
  test::TempDir temp;
  write_text(temp.path() / "ai-summary.json", kPrevious);
  write_text(temp.path() / "ai-summary.json.tmp", kPrevious);
  EXPECT_TRUE(remove_summary_file(temp.path()).has_value());
  EXPECT_FALSE(fs::exists(temp.path() / "ai-summary.json"));
  EXPECT_TRUE(fs::exists(temp.path() / "ai-summary.json.tmp"));
  EXPECT_TRUE(remove_summary_file(temp.path()).has_value());
  EXPECT_TRUE(remove_summary_file(temp.path() / "missing-folder").has_value());

  fs::create_directories(temp.path() / "ai-summary.json");
  auto removed = remove_summary_file(temp.path());
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(app_error_code(removed.error()), "storage");
  EXPECT_EQ(app_error_message(removed.error()), "Is a directory");
}

// Only the folder's state is registered, and that is enough for both commands to resolve; each
// clear replies with the status after removal, so a repeated clear gives the same body.
TEST(SummaryCommands, StatusAndClearAnswerWithOnlyTheFolderRegistered) {
  test::TempDir temp;
  write_text(temp.path() / "ai-summary.json", kPrevious);
  StateRegistry states;
  states.put(std::make_shared<DirState>(DirState{temp.path()}));
  WorkerPool pool;
  Dispatcher dispatcher(build_command_table(), states, pool);

  std::vector<CommandReply> replies;
  auto call = [&](const char* name) {
    dispatcher.handle_call({name, Json::object(), [&](CommandReply reply) { replies.push_back(std::move(reply)); }});
  };
  call("ai_share_status");
  call("ai_share_clear");
  call("ai_share_clear");
  ASSERT_EQ(replies.size(), 3u);
  for (const auto& reply : replies) EXPECT_EQ(reply.kind, CommandReply::Kind::Resolved);
  // updatedAt is the file's real modification time, so only the text around it is checked.
  EXPECT_TRUE(replies[0].body.starts_with(R"({"enabled":true,"updatedAt":)")) << replies[0].body;
  EXPECT_NE(replies[0].body.find(R"("options":{"months":3},"command":)"), std::string::npos) << replies[0].body;
  EXPECT_EQ(replies[1].body, expected_status(R"("enabled":false,"updatedAt":null)", "null"));
  EXPECT_EQ(replies[2].body, replies[1].body);

  fs::remove(temp.path() / "ai-summary.json");
  fs::create_directories(temp.path() / "ai-summary.json");
  call("ai_share_clear");
  ASSERT_EQ(replies.size(), 4u);
  // A rejected reply carries the error as a JSON object of code and message.
  EXPECT_EQ(replies[3].kind, CommandReply::Kind::Rejected);
  EXPECT_EQ(replies[3].body, R"({"code":"storage","message":"Is a directory"})");
}

}  // namespace
}  // namespace tb
