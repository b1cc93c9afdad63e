// JSON reading and writing.

#include <gtest/gtest.h>

#include "core/json.h"
#include "support/cases.h"

namespace tb {
namespace {

// One row of the table: a label that names the generated test, the text given to read_json, and
// whether that text must read.
struct ReadCase {
  const char* label;
  // A std::string rather than a C string, so a case can keep NUL bytes; "nul_then_text" passes 18
  // as the length: seven bytes of {"a":1}, the NUL, eight of "trailing" and two more.
  std::string text;
  bool reads;
};

class ReadJson : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadJson, AcceptsOnlyOneWholeValueWithoutRepeatedKeys) {
  // Only success or failure is checked here, and the text is printed when they disagree.
  EXPECT_EQ(read_json(GetParam().text).has_value(), GetParam().reads) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadJson,
    ::testing::Values(
        ReadCase{"object", R"({"a":1,"b":[1,2]})", true}, ReadCase{"surrounding_space", " \n{\"a\":1}\t", true},
        ReadCase{"duplicate_key", R"({"a":1,"a":2})", false},
        ReadCase{"duplicate_key_nested", R"({"x":{"a":1,"a":2}})", false},
        ReadCase{"same_key_in_sibling_objects", R"([{"a":1},{"a":2}])", true},
        ReadCase{"trailing_text", R"({"a":1} x)", false}, ReadCase{"two_values", R"({} {})", false},
        ReadCase{"lone_surrogate", R"("\ud800")", false}, ReadCase{"invalid_utf8", std::string("\"\xff\""), false},
        ReadCase{"deep_nesting", std::string(5000, '[') + std::string(5000, ']'), false},
        ReadCase{"nesting_at_limit", std::string(500, '[') + std::string(500, ']'), true},
        // The parser alone would take a NUL byte for the end of the text.
        ReadCase{"nul_then_text", std::string("{\"a\":1}\0trailing\xff\xfe", 18), false},
        ReadCase{"space_then_nul", std::string("{\"a\":1} \0", 9), false},
        ReadCase{"nul_then_value", std::string("{\"name\":\"Pat\"}\0{\"name\":\"Other\"}", 31), false},
        ReadCase{"nul_first", std::string("\0{}", 3), false}, ReadCase{"escaped_nul_in_text", R"(["a\u0000b"])", true}),
    test::LabelOf());

TEST(ReadJson, ReportsANulAfterTheValueAsTheTrailingByteItIs) {
  // The length 12 keeps everything after the NUL: six bytes of "[1, 2]", a line feed, a space, the
  // NUL and three bytes of "[3]".
  auto read = read_json(std::string("[1, 2]\n \0[3]", 12));
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().text(),
            "parse error at line 2, column 2: syntax error while parsing value - invalid literal; last read: "
            "'2]<U+000A> <U+0000>'; expected end of input");
}

TEST(WriteJson, SortsKeysByByteAtEveryDepth) {
  // Byte order puts "B" (0x42) before "a" (0x61) and "b", and the nested object under "B" is
  // sorted the same way.
  Json value = {{"b", 1}, {"B", {{"z", 1}, {"a", 2}}}, {"a", nullptr}};
  EXPECT_EQ(to_json_text(value), R"({"B":{"a":2,"z":1},"a":null,"b":1})");
}

TEST(WriteJson, ReplacesInvalidUtf8InsteadOfThrowing) {
  Json value = std::string("a\xff");
  // The writer replaces the 0xff byte with the three bytes shown instead of throwing.
  EXPECT_EQ(to_json_text(value), "\"a\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace tb
