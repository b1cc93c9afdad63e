// The one-pass readers of a call's records and of the bridge's message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "core/named_call.h"
#include "core/one_pass_json.h"
#include "core/record_batch.h"
#include "support/cases.h"

namespace tb {
namespace {

// What the general reader and writer make of a text: its compact form, or none when refused.
std::optional<std::string> reference_compact(std::string_view text) {
  // The reference that every one-pass result is checked against: read_json then to_json_text, or
  // none when read_json refuses the text.
  auto value = read_json(text);
  if (!value) return std::nullopt;
  return to_json_text(*value);
}

struct TextCase {
  std::string label;
  std::string text;
  bool read_in_one_pass;  // the one-pass reader takes it (else it leaves it to the general one)
};

class OnePassReading : public ::testing::TestWithParam<TextCase> {};

// The one-pass reader either gives exactly what the general reader and writer give, or gives
// up; it never takes a text the general reader refuses.
TEST_P(OnePassReading, GivesTheGeneralWritersTextOrGivesUp) {
  const TextCase& c = GetParam();
  // When the one-pass reader takes a text, the general reader must take it too and write the same
  // bytes. The last check pins which texts take the one-pass path, so a case that quietly falls
  // back is caught.
  auto fast = compact_json_text(c.text);
  auto reference = reference_compact(c.text);
  if (fast) {
    ASSERT_TRUE(reference) << "taken although the general reader refuses it";
    EXPECT_EQ(*fast, *reference);
  }
  EXPECT_EQ(fast.has_value(), c.read_in_one_pass) << (reference ? *reference : "(refused)");
}

// nested(3) is "[[[]]]": depth opening brackets followed by as many closing ones.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Taken: keys sorted by bytes at every depth, whitespace dropped, raw UTF-8 kept, escapes
// resolved, and integers beyond 64 bits. Given up: any repeated key, including one spelt once
// escaped and once plain, and every malformed text. nested(100) is given up as well although the
// general reader takes it, so giving up is not reserved for texts the general reader refuses.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnePassReading,
    ::testing::Values(
        TextCase{"record", R"({"id":"t1","amount":-1250,"pending":false,"note":null,"tags":[]})", true},
        TextCase{"keys_sorted_at_every_depth", R"({"z":{"b":1,"a":[{"d":2,"c":3}]},"a":{}})", true},
        TextCase{"space_everywhere", " \t\r\n{ \"b\" : [ 1 , 2 ] ,\n\"a\" : true } \n", true},
        TextCase{"utf8_kept_as_is", "{\"name\":\"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x95\"}", true},
        TextCase{"short_escapes", R"({"s":"a\"b\\c\/d\b\f\n\r\t"})", true},
        TextCase{"unicode_escapes", R"({"s":"\u00e9\u20AC\ud83c\udf55\u0001\u001f\u007f\u0000"})", true},
        TextCase{"escaped_keys_sort_by_their_bytes", R"({"\u0062":1,"a":2,"\n":3,"\u00e9":4})", true},
        TextCase{"delete_byte_stays_raw", "{\"s\":\"\x7f\"}", true}, TextCase{"negative_zero", R"([-0,0,-1,1])", true},
        TextCase{
            "integers_of_many_digits",
            R"([123456789012345678,1234567890123456789,18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809])",
            true},
        TextCase{"fractions_and_exponents", R"([1.0,1.50,-0.0,1e2,1E-7,2.5e+3,0.1,123456789.123456789])", true},
        TextCase{"top_level_scalars", R"("text")", true},
        TextCase{"empty_containers", R"({"a":{},"b":[],"c":[{}]})", true},
        TextCase{"objects_of_one_shape_and_of_others",
                 R"([{"b":1,"a":2},{"a":3,"b":4},{"c":5,"b":6},{"b":1,"a":{"y":1,"x":2}},{"b":0}])", true},
        TextCase{"a_key_twice_after_objects_of_that_size", R"([{"b":1,"a":2},{"b":3,"a":4},{"b":5,"b":6}])", false},
        TextCase{"a_key_twice", R"({"a":1,"a":2})", false},
        TextCase{"a_key_twice_deep_inside", R"({"x":[{"id":"1","v":{"k":1,"k":1}}]})", false},
        TextCase{"the_same_key_escaped_and_not", R"({"a":1,"\u0061":2})", false},
        TextCase{"infinite_number", R"([1e400])", false}, TextCase{"leading_zero", R"([01])", false},
        TextCase{"bare_fraction", R"([.5])", false}, TextCase{"fraction_without_digits", R"([1.])", false},
        TextCase{"lone_high_surrogate", R"(["\ud83c"])", false}, TextCase{"lone_low_surrogate", R"(["\udf55"])", false},
        TextCase{"high_surrogate_then_other_escape", R"(["\ud83c\u0041"])", false},
        TextCase{"short_unicode_escape", R"(["\u12"])", false}, TextCase{"unknown_escape", R"(["\x41"])", false},
        TextCase{"raw_control_character", "[\"a\tb\"]", false}, TextCase{"overlong_utf8", "[\"\xc0\xaf\"]", false},
        TextCase{"utf8_surrogate", "[\"\xed\xa0\x80\"]", false}, TextCase{"truncated_utf8", "[\"\xe2\x82\"]", false},
        TextCase{"beyond_unicode", "[\"\xf4\x90\x80\x80\"]", false}, TextCase{"two_values", R"({} {})", false},
        TextCase{"trailing_comma", R"([1,])", false}, TextCase{"unclosed", R"({"a":[1)", false},
        TextCase{"single_quotes", R"({'a':1})", false}, TextCase{"capital_literal", R"([True])", false},
        TextCase{"empty_text", "", false}, TextCase{"nesting_the_general_reader_takes", nested(100), false},
        TextCase{"nesting_past_every_limit", nested(600), false}),
    test::LabelOf());

// A mixed page of records as the page sends them: the ids and texts come out as the general
// reader and writer make them, and the other arguments as the general reader reads them.
TEST(OnePassArgs, ReadRecordsToTheirStoredTextsAndIds) {
  // Six records: two good ones, one whose id is a number, a string instead of an object, one with
  // no id, and one whose id is empty.
  std::string text = R"({"resource":"transactions","extra":{"z":[1,{"b":2,"a":1}]},"records":[
      {"merchant":"Caf\u00e9","id":"plaid-1","amount":-1250},
      {"id":"x\"y\\z\u0007","nested":{"b":[],"a":null}},
      {"id":7},
      "not an object",
      {"name":"no id"},
      {"id":""}]})";
  // The call splits the named array from the rest: others holds every other member as read, and
  // records holds each element's compact text and id.
  auto read = read_args_with_records(text, "records");
  ASSERT_TRUE(read);
  Json reference = read_json(text).value();
  Json records = reference["records"];
  // With records removed, the general reading is exactly what others must hold, the nested extra
  // member included.
  reference.erase("records");
  EXPECT_EQ(read->others, reference);
  ASSERT_EQ(read->records.size(), records.size());
  // Ids are read with their escapes resolved. A number id, a non-object and a missing id give
  // none, while the empty string stays an id, so reading a batch refuses none of these records.
  std::vector<std::optional<std::string>> ids = {"plaid-1",    "x\"y\\z\x07", std::nullopt,
                                                 std::nullopt, std::nullopt,  ""};
  for (std::size_t i = 0; i < records.size(); ++i) {
    RecordBatch::Record record = read->records[i];
    EXPECT_EQ(record.text, to_json_text(records[i])) << i;
    EXPECT_EQ(record.id ? std::optional<std::string>(*record.id) : std::nullopt, ids[i]) << i;
  }
  // Building a batch from values already read must give the same texts and ids as the one-pass
  // reading.
  RecordBatch same = record_batch_of(records);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(same[i].text, read->records[i].text);
    EXPECT_EQ(same[i].id, read->records[i].id);
  }
}

struct ArgsCase {
  std::string label;
  std::string text;
};

class OnePassArgsLeftToTheGeneralReader : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(OnePassArgsLeftToTheGeneralReader, GiveNone) {
  EXPECT_FALSE(read_args_with_records(GetParam().text, "records"));
}

// Each case must give none: no records array, records of another type or given twice, a repeated
// top-level key, a top level that is not an object, a malformed number inside a record, or text
// after the object.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnePassArgsLeftToTheGeneralReader,
    ::testing::Values(ArgsCase{"records_missing", R"({"resource":"accounts"})"},
                      ArgsCase{"records_an_object", R"({"resource":"accounts","records":{}})"},
                      ArgsCase{"records_null", R"({"resource":"accounts","records":null})"},
                      ArgsCase{"records_twice", R"({"resource":"accounts","records":[],"records":[]})"},
                      ArgsCase{"resource_twice", R"({"resource":"a","resource":"b","records":[]})"},
                      ArgsCase{"not_an_object", R"([{"records":[]}])"},
                      ArgsCase{"a_bad_record", R"({"resource":"accounts","records":[{"id":"a"},{"id":01}]})"},
                      ArgsCase{"text_after_the_object", R"({"resource":"accounts","records":[]} x)"}),
    test::LabelOf());

// An expected value of none means the message must be refused.
struct MessageCase {
  std::string label;
  std::string message;
  std::optional<NamedCall> expected;
};

class OnePassMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(OnePassMessage, ReadsTheNameAndTheArgumentText) {
  auto read = read_named_call(GetParam().message);
  ASSERT_EQ(read.has_value(), GetParam().expected.has_value());
  if (!read) return;
  EXPECT_EQ(read->name, GetParam().expected->name);
  EXPECT_EQ(read->args, GetParam().expected->args);
}

// Key order is free, and extra members are ignored though still checked for repeated keys. A
// missing args gives none for args. A name that is not text, an args that is not text, a repeated
// name or a malformed message refuses the whole message.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnePassMessage,
    ::testing::Values(
        MessageCase{"name_and_args", R"({"name":"records_put","args":"{\"records\":[{\"id\":\"\\u00e9\"}]}"})",
                    NamedCall{"records_put", R"({"records":[{"id":"\u00e9"}]})"}},
        MessageCase{"args_first_extra_key", R"({"args":"{}","x":[1,{"a":2}],"name":"lock"})", NamedCall{"lock", "{}"}},
        MessageCase{"no_args", R"({"name":"lock"})", NamedCall{"lock", std::nullopt}},
        MessageCase{"no_name", R"({"args":"{}"})", std::nullopt},
        MessageCase{"name_not_text", R"({"name":5,"args":"{}"})", std::nullopt},
        MessageCase{"args_not_text", R"({"name":"lock","args":{}})", std::nullopt},
        MessageCase{"name_twice", R"({"name":"lock","name":"unlock"})", std::nullopt},
        MessageCase{"a_key_twice_in_an_extra_member", R"({"name":"lock","x":{"a":1,"a":1}})", std::nullopt},
        MessageCase{"not_json", R"({"name":"lock")", std::nullopt}),
    test::LabelOf());

}  // namespace
}  // namespace tb
