// The fast reader of the shared summary file, against the general JSON reader.

#include <gtest/gtest.h>

#include "summary/summary_document.h"
#include "support/cases.h"

namespace tb {
namespace {

struct ReadCase {
  const char* label;
  std::string text;
};

class SummaryReading : public ::testing::TestWithParam<ReadCase> {};

// The summary reader must read exactly what the JSON reader reads, with the same values, or a
// summary the app stored could read differently in the assistant server.
TEST_P(SummaryReading, AgreesWithTheJsonReader) {
  JsonReadOptions options;
  options.reject_duplicate_keys = false;
  auto expected = read_json(GetParam().text, options);
  SummaryReader reader;
  auto parsed = reader.parse(GetParam().text);
  ASSERT_EQ(parsed.has_value(), expected.has_value()) << (expected ? "" : expected.error().text());
  if (expected) {
    EXPECT_EQ(to_json_text(parsed->to_json()), to_json_text(*expected));
  } else {
    EXPECT_EQ(parsed.error().text(), expected.error().text());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SummaryReading,
    ::testing::Values(ReadCase{"object", R"( {"b":[1,-2,3.5,true,null,"x"],"a":{"c":{}}} )"},
                      ReadCase{"repeated_key_last_counts", R"({"kind":"other","kind":"tallybrook-summary"})"},
                      ReadCase{"integer_past_64_bits", R"({"n":123456789012345678901234567890})"},
                      ReadCase{"negative_past_64_bits", R"([-9223372036854775809])"},
                      ReadCase{"byte_order_mark", "\xEF\xBB\xBF{\"kind\":1}"},
                      ReadCase{"surrogate_pair", R"(["\ud83d\ude00"])"}, ReadCase{"underflow_to_zero", "[1e-400]"},
                      ReadCase{"escaped_nul", R"(["a\u0000b"])"}, ReadCase{"overflow", "[1e400]"},
                      ReadCase{"lone_surrogate", R"(["\udc00"])"}, ReadCase{"invalid_utf8", "[\"\xC3\x28\"]"},
                      ReadCase{"two_values", "{} {}"},
                      ReadCase{"nul_then_value", std::string("{\"kind\":1}\0{\"kind\":2}", 21)},
                      ReadCase{"space_then_nul", std::string("{\"kind\":1} \0", 12)},
                      ReadCase{"truncated", R"({"kind":)"}, ReadCase{"empty", ""}),
    test::LabelOf());

TEST(SummaryReading, AMissingFileReadsAsNothing) {
  SummaryReader reader;
  EXPECT_FALSE(reader.read_summary("/nonexistent-folder").has_value());
  EXPECT_FALSE(reader.read_summary("/").has_value());  // no ai-summary.json there
}

}  // namespace
}  // namespace tb
