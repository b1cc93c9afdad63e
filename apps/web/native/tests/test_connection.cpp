// Bank connections: their two JSON forms, reading a stored one, time texts and item tokens.

#include <gtest/gtest.h>

#include <map>

#include "bank/connection.h"
#include "support/cases.h"

namespace tb {
namespace {

// A connection with every optional field set except the error, used for the front-end form and for
// the round trip.
Connection sample() {
  return Connection{"item-1",
                    "First Bank",
                    std::string("ins_1"),
                    "active",
                    std::string("c-9"),
                    "2024-03-01T00:00:05.000Z",
                    std::string("2024-03-02T10:00:00.000Z"),
                    std::nullopt};
}

// There are two output forms. connection_record writes every key sorted by name, with absent
// optionals written as null. write_connection writes keys in the order of the Connection fields.
// An empty list writes as "[]".
TEST(ConnectionForms, StoredFormHasAllKeysSortedAndFrontEndFormKeepsFieldOrder) {
  Connection fresh{"item-1",     "Bank",      std::nullopt, "active", std::nullopt, "2024-03-01T00:00:05.000Z",
                   std::nullopt, std::nullopt};
  EXPECT_EQ(to_json_text(connection_record(fresh)),
            R"({"createdAt":"2024-03-01T00:00:05.000Z","cursor":null,"error":null,"id":"item-1",)"
            R"("institution":"Bank","institutionId":null,"status":"active","syncedAt":null})");
  EXPECT_EQ(
      to_json_text(write_connection(sample())),
      R"({"id":"item-1","institution":"First Bank","institutionId":"ins_1","status":"active",)"
      R"("cursor":"c-9","createdAt":"2024-03-01T00:00:05.000Z","syncedAt":"2024-03-02T10:00:00.000Z","error":null})");
  EXPECT_EQ(to_json_text(write_connection_list({})), "[]");

  // What is stored reads back as it was, absent fields included.
  for (const Connection& c : {fresh, sample()}) {
    auto back = parse_connection(connection_record(c));
    ASSERT_TRUE(back) << app_error_message(back.error());
    EXPECT_EQ(*back, c);
  }
}

struct ParseCase {
  std::string label;
  std::string json;
  bool reads;
};

class ConnectionReading : public ::testing::TestWithParam<ParseCase> {};

// The text is parsed first, so every case is valid JSON and only the record's shape decides the
// outcome; any refusal is a storage error whose message starts with "Data: ".
TEST_P(ConnectionReading, AcceptsOrRefusesTheWholeRecord) {
  const ParseCase& c = GetParam();
  auto value = read_json(c.json);
  ASSERT_TRUE(value);
  auto got = parse_connection(*value);
  EXPECT_EQ(got.has_value(), c.reads) << c.json;
  if (!got) {
    EXPECT_EQ(app_error_code(got.error()), "storage");
    EXPECT_TRUE(app_error_message(got.error()).starts_with("Data: ")) << app_error_message(got.error());
  }
}

// The four keys every record needs; the macro is spliced into the object texts below and undefined
// after the table.
#define REQUIRED R"("id":"i","institution":"B","status":"active","createdAt":"t")"
// A missing createdAt, a non-string required field, a null id, a numeric cursor or a non-object
// each refuse the whole record. Null optionals and unknown keys are accepted.
INSTANTIATE_TEST_SUITE_P(
    Records, ConnectionReading,
    ::testing::Values(ParseCase{"required_only", "{" REQUIRED "}", true},
                      ParseCase{"optionals_null", "{" REQUIRED R"(,"cursor":null,"error":null,"syncedAt":null})", true},
                      ParseCase{"extra_key_ignored", "{" REQUIRED R"(,"colour":"teal"})", true},
                      ParseCase{"no_created_at", R"({"id":"i","institution":"B","status":"active"})", false},
                      ParseCase{"institution_a_number",
                                R"({"id":"i","institution":5,"status":"active","createdAt":"t"})", false},
                      ParseCase{"cursor_a_number", "{" REQUIRED R"(,"cursor":3})", false},
                      ParseCase{"id_null", R"({"id":null,"institution":"B","status":"active","createdAt":"t"})", false},
                      ParseCase{"not_an_object", R"(["i"])", false}),
    test::LabelOf());
#undef REQUIRED

struct TimeCase {
  std::string label;
  std::int64_t millis;  // since the epoch
  std::string text;
};

class TimeTexts : public ::testing::TestWithParam<TimeCase> {};

// The instant is built from milliseconds since the epoch; in every case here the text ends in
// .000Z because the fraction is dropped.
TEST_P(TimeTexts, CivilDateWithWholeSeconds) {
  const TimeCase& c = GetParam();
  std::chrono::system_clock::time_point when{std::chrono::milliseconds(c.millis)};
  EXPECT_EQ(utc_time_text(when), c.text);
}

// In fraction_dropped, 1709251205250 ms is 00:00:05.250 on 2024-03-01, and it prints with .000. In
// leap_day, midnight on 2024-02-29 plus 86399999 ms stays on the 29th. In century_not_leap, 2100
// is not a leap year, so the instant is March 1st. Three days before the epoch prints as the epoch
// itself.
INSTANTIATE_TEST_SUITE_P(Instants, TimeTexts,
                         ::testing::Values(TimeCase{"fraction_dropped", 1709251205250, "2024-03-01T00:00:05.000Z"},
                                           TimeCase{"leap_day", 1709164800000 + 86399999, "2024-02-29T23:59:59.000Z"},
                                           TimeCase{"epoch", 0, "1970-01-01T00:00:00.000Z"},
                                           TimeCase{"before_epoch", -86400000 * 3, "1970-01-01T00:00:00.000Z"},
                                           TimeCase{"century_not_leap", 4107542400000, "2100-03-01T00:00:00.000Z"}),
                         test::LabelOf());

// A secret store over a map, with a switch to make every read fail.
class MapSecrets : public SecretStore {
 public:
  // While broken, every read fails with a keychain error. Otherwise a name that is not stored
  // gives an empty optional, not an error.
  Result<std::optional<std::string>> get_secret(std::string_view name) override {
    if (broken) return fail(AppError::keychain("The keychain is locked"));
    auto it = entries.find(std::string(name));
    return it == entries.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  Result<void> set_secret(std::string_view name, std::string_view value) override {
    entries[std::string(name)] = value;
    return {};
  }
  Result<void> delete_secret(std::string_view name) override {
    entries.erase(std::string(name));
    return {};
  }
  // The entries and the switch are public so the test can seed the store and break it directly.
  std::map<std::string, std::string> entries;
  bool broken = false;
};

// The token is stored under a fixed prefix plus the item id, and the lookup is case-sensitive, so
// ITEM-1 misses. A miss becomes a Relay error with code ITEM_LOGIN_REQUIRED, while a failing store
// passes its keychain error through. item_token_if_any turns both failures into an empty optional.
TEST(ItemTokens, KeptUnderTheItemNameAndMissingMeansSignInAgain) {
  MapSecrets keys;
  keys.entries["plaid-item:item-1"] = "secret-token";
  EXPECT_EQ(item_token(keys, "item-1").value(), "secret-token");
  EXPECT_EQ(item_token_if_any(keys, "item-1"), "secret-token");

  auto missing = item_token(keys, "ITEM-1");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), ErrorKind::Relay);
  EXPECT_EQ(app_error_code(missing.error()), "ITEM_LOGIN_REQUIRED");
  EXPECT_EQ(app_error_message(missing.error()), "This connection's access is missing. Connect the bank again.");
  EXPECT_EQ(item_token_if_any(keys, "ITEM-1"), std::nullopt);

  keys.broken = true;
  auto broken = item_token(keys, "item-1");
  ASSERT_FALSE(broken);
  EXPECT_EQ(app_error_code(broken.error()), "keychain");
  EXPECT_EQ(item_token_if_any(keys, "item-1"), std::nullopt);
}

}  // namespace
}  // namespace tb
