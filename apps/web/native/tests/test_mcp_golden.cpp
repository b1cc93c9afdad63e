// Golden conversations with the real executable in assistant mode: each file in golden/mcp is a
// list of request lines (">") and the exact answer lines ("<") expected for them, in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// TB_SOURCE_DIR is a macro set by the build; each .conv file in this folder becomes one test.
const fs::path kGoldenDir = fs::path(TB_SOURCE_DIR) / "tests" / "golden" / "mcp";

// input holds all request lines, each ending in a line feed, for the process's standard input;
// answers holds the expected output lines in order.
struct Conversation {
  std::string summary;  // fixture file copied in as the summary, or empty for none
  std::string input;
  std::vector<std::string> answers;
};

// Binary mode takes the bytes as they are, with no newline translation.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lines with none of the three prefixes are skipped, and a later "@summary " line replaces an
// earlier one; 9 is the length of "@summary ".
Conversation load(const fs::path& path) {
  Conversation conversation;
  std::istringstream lines(read_text(path));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("@summary ")) conversation.summary = line.substr(9);
    if (line.starts_with("> ")) conversation.input += line.substr(2) + "\n";
    if (line.starts_with("< ")) conversation.answers.push_back(line.substr(2));
  }
  return conversation;
}

// Sorted because directory_iterator gives no fixed order, so test names and their order stay
// stable.
std::vector<std::string> conversation_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kGoldenDir)) {
    if (entry.path().extension() == ".conv") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class GoldenConversation : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenConversation, AnswersEveryRequestExactly) {
  Conversation conversation = load(kGoldenDir / (GetParam() + ".conv"));
  test::TempDir home;
  if (!conversation.summary.empty()) {
    fs::path app_dir = home.path() / ".local" / "share" / "com.vornhelm.tallybrook";
    fs::create_directories(app_dir);
    fs::copy_file(kGoldenDir / conversation.summary, app_dir / "ai-summary.json");
  }

  test::ProcessOptions options;
  options.args = {TB_APP_EXE, "--mcp"};
  // HOME is the temporary folder and XDG_DATA_HOME has no value, so the summary copied above sits
  // under HOME's .local/share.
  options.env = {{"HOME", home.path().string()}, {"XDG_DATA_HOME", std::nullopt}};
  options.input = conversation.input;
  test::ProcessResult result = test::run_process(options);

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  std::vector<std::string> answers;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) answers.push_back(line);
  // getline gives the same lines whether or not the output ends in a line feed, so the final line
  // feed is checked separately.
  EXPECT_TRUE(result.out.empty() || result.out.back() == '\n');
  // ASSERT stops the test when the counts differ, so the loop below never indexes past the end of
  // either list.
  ASSERT_EQ(answers.size(), conversation.answers.size()) << result.out;
  for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], conversation.answers[i]) << "answer " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Mcp, GoldenConversation, ::testing::ValuesIn(conversation_names()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           // gtest accepts only letters, digits and underscores in parameter
                           // names, so the hyphens in file names become underscores.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace tb
