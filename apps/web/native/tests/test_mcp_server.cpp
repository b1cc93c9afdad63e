// The assistant server's messages: each method, unreadable lines, the summary read afresh.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mcp/mcp_server.h"
#include "support/cases.h"
#include "support/temp_dir.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

void write_summary(const fs::path& dir, std::string_view text) {
  // trunc replaces the whole file, so a shorter summary leaves no tail of the one before.
  std::ofstream out(dir / "ai-summary.json", std::ios::binary | std::ios::trunc);
  out << text;
}

// Builds a tools/call request with id 1; arguments is pasted in as raw JSON text, so callers pass
// an object such as "{}".
std::string call_line(std::string_view tool, std::string_view arguments = "{}") {
  return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" + std::string(tool) +
         R"(","arguments":)" + std::string(arguments) + "}}";
}

struct BadLine {
  const char* label;
  std::string line;
};

class UnreadableLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(UnreadableLine, IsAParseErrorWithNullId) {
  test::TempDir dir;
  // The temporary folder is where handle_mcp_message looks for the summary file; it is empty here.
  auto answer = handle_mcp_message(dir.path(), GetParam().line);
  ASSERT_TRUE(answer.has_value());
  // A line that cannot be read gives no id to echo, so the answer carries null.
  EXPECT_EQ((*answer)["id"], nullptr);
  // -32700 is the parse error code of JSON-RPC 2.0.
  EXPECT_EQ((*answer)["error"]["code"], -32700);
  EXPECT_TRUE((*answer)["error"]["message"].get<std::string>().starts_with("Parse error: "));
  // The answer must also be writable as text.
  EXPECT_FALSE(to_json_text(*answer).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UnreadableLine,
    ::testing::Values(BadLine{"deep_arrays", std::string(5000, '[') + std::string(5000, ']')},
                      BadLine{"deep_objects_unclosed",
                              [] {
                                std::string text;
                                // 20000 copies of {"id": nest objects 20000 deep, with no value
                                // and no closing brace.
                                for (int i = 0; i < 20000; ++i) text += R"({"id":)";
                                return text;
                              }()},
                      BadLine{"deep_inside_a_request", R"({"id":1,"method":"ping","params":)" + std::string(3000, '[') +
                                                           std::string(3000, ']') + "}"},
                      BadLine{"huge_exponent", R"({"id":1e999999,"method":"ping"})"},
                      BadLine{"lone_low_surrogate", R"({"id":"\udc00","method":"ping"})"},
                      BadLine{"high_surrogate_then_letter", R"({"id":"\ud800\u0041","method":"ping"})"},
                      BadLine{"bad_escape", R"({"id":"\x41","method":"ping"})"},
                      BadLine{"two_values", R"({"id":1,"method":"ping"}{"id":2,"method":"ping"})"},
                      BadLine{"nul_then_request",
                              std::string(R"({"id":1,"method":"ping"})") + '\0' + R"({"id":2,"method":"ping"})"},
                      BadLine{"trailing_comma", R"({"id":1,"method":"ping",})"},
                      BadLine{"raw_control_character", "{\"id\":\"a\tb\",\"method\":\"ping\"}"},
                      BadLine{"lone_minus", "-"}, BadLine{"comment", R"({"id":1,"method":"ping"} // hi)"}),
    test::LabelOf());

// Every method with `params` of every JSON type: each request with an id gets exactly one answer
// carrying that id, and never an exception or a crash.
TEST(McpServer, AnswersEveryMethodWhateverItsParams) {
  test::TempDir dir;
  // Values of the wrong kinds (a number in merchants, a numeric date, accounts as 0), so each tool
  // meets odd data.
  write_summary(dir.path(),
                R"({"kind":"tallybrook-summary","merchants":[1],"transactions":[{"date":5}],"accounts":0})");
  const char* methods[] = {"ping", "initialize", "tools/list", "tools/call", "prompts/list", "prompts/get", "other"};
  const char* params[] = {
      "null",
      "true",
      "-1",
      "1.5",
      R"("x")",
      "[]",
      "{}",
      R"({"name":[],"arguments":[]})",
      R"({"name":"top_merchants","arguments":{"limit":1e300,"category":{}}})",
      R"({"name":"search_transactions","arguments":{"from":null,"to":[],"min_amount":-1e308,"limit":-0.0}})",
      R"({"name":"list_accounts","arguments":null})",
      R"({"protocolVersion":{"a":1},"name":"reduce_expenses"})"};
  // 7 methods times 12 params gives 84 requests.
  for (const char* method : methods) {
    for (const char* param : params) {
      // The id is an array, so each answer must echo an id that is not a plain value without
      // changing it.
      std::string line = std::string(R"({"id":["x"],"method":")") + method + R"(","params":)" + param + "}";
      auto answer = handle_mcp_message(dir.path(), line);
      ASSERT_TRUE(answer.has_value()) << line;
      EXPECT_EQ((*answer)["id"], Json::array({"x"})) << line;
      EXPECT_EQ((*answer)["jsonrpc"], "2.0");
      // Exactly one of result and error is present.
      EXPECT_NE(answer->contains("result"), answer->contains("error")) << line;
    }
  }
}

TEST(McpServer, ReadsTheSummaryAfreshOnEveryCall) {
  test::TempDir dir;
  auto generated_at = [&] {
    auto answer = handle_mcp_message(dir.path(), call_line("get_overview"));
    // Gives "none" when the answer has no structuredContent or no generatedAt in it.
    return (*answer)["result"].value("structuredContent", Json::object()).value("generatedAt", Json("none"));
  };
  EXPECT_EQ(generated_at(), "none");
  write_summary(dir.path(), R"({"kind":"tallybrook-summary","generatedAt":"first"})");
  EXPECT_EQ(generated_at(), "first");
  write_summary(dir.path(), R"({"kind":"tallybrook-summary","generatedAt":"second"})");
  EXPECT_EQ(generated_at(), "second");
  write_summary(dir.path(), "{ broken");
  // A broken file gives no summary rather than the last good one, and the next good write is
  // picked up.
  EXPECT_EQ(generated_at(), "none");
  write_summary(dir.path(), R"({"kind":"tallybrook-summary","generatedAt":"third"})");
  EXPECT_EQ(generated_at(), "third");
}

struct NumberCase {
  const char* label;
  std::string in;   // as written in the summary file
  std::string out;  // as written in the answer
};

class CopiedNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(CopiedNumber, KeepsItsKindAndShortestForm) {
  test::TempDir dir;
  // The number is placed as the summary's only account.
  write_summary(dir.path(), R"({"kind":"tallybrook-summary","accounts":[)" + GetParam().in + "]}");
  auto answer = handle_mcp_message(dir.path(), call_line("list_accounts"));
  std::string text = to_json_text(*answer);
  // Found in the compact structuredContent.
  EXPECT_NE(text.find(R"("structuredContent":{"accounts":[)" + GetParam().out + "]"), std::string::npos) << text;
  // Found again in the pretty-printed copy carried as a string, where quotes and line feeds appear
  // escaped and the element sits at a four-space indent.
  EXPECT_NE(text.find(R"(\"accounts\": [\n    )" + GetParam().out + R"(\n  ])"), std::string::npos) << text;
}

// 1.2e1 reads as a float equal to 12, so it is written back as 12.0; 18446744073709551615 is 2^64
// - 1 and stays an integer, while one more does not fit in 64 bits and is written as a double.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CopiedNumber,
    ::testing::Values(NumberCase{"integer", "12", "12"}, NumberCase{"whole_float", "12.0", "12.0"},
                      NumberCase{"whole_float_exponent", "1.2e1", "12.0"},
                      NumberCase{"negative_fraction", "-0.5", "-0.5"}, NumberCase{"negative_zero", "-0.0", "-0.0"},
                      NumberCase{"cents", "25.48", "25.48"}, NumberCase{"tenth", "0.1", "0.1"},
                      NumberCase{"long_digits", "0.30000000000000004", "0.30000000000000004"},
                      NumberCase{"negative_integer", "-640", "-640"},
                      NumberCase{"largest_unsigned", "18446744073709551615", "18446744073709551615"},
                      NumberCase{"past_64_bits", "18446744073709551616", "1.8446744073709552e+19"}),
    test::LabelOf());

TEST(McpServer, LowerCasesFiltersWithFullUnicodeMappings) {
  test::TempDir dir;
  write_summary(dir.path(), R"({"kind":"tallybrook-summary","transactions":[
    {"date":"2025-01-01","merchant":"ΟΔΟΣ ΚΑΦΕΣ","category":"İstanbul"},
    {"date":"2025-01-02","merchant":"Straße Café","category":"Food"}]})");
  auto count = [&](std::string_view arguments) {
    auto answer = handle_mcp_message(dir.path(), call_line("search_transactions", arguments));
    return (*answer)["result"]["structuredContent"]["count"].get<int>();
  };
  EXPECT_EQ(count(R"({"merchant":"ΟΔΟΣ"})"), 1);  // final sigma: "οδος"
  // The plain sigma here does not match the final sigma of the mapped merchant.
  EXPECT_EQ(count(R"({"merchant":"οδοσ"})"), 0);
  // Lower-cased, "CAFÉ" becomes "café", which the lower-cased merchant contains.
  EXPECT_EQ(count(R"({"merchant":"CAFÉ"})"), 1);
  EXPECT_EQ(count(R"({"category":"i̇stanbul"})"), 1);  // U+0130 lower-cases to i and a combining dot
  // A plain i, without the combining dot, does not match the mapped category.
  EXPECT_EQ(count(R"({"category":"istanbul"})"), 0);
}

}  // namespace
}  // namespace tb
