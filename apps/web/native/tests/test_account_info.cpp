// Reading the stored account record.

#include <gtest/gtest.h>

#include "account/account_info.h"
#include "support/cases.h"

namespace tb {
namespace {

// Table-driven checks of reading and rewriting the stored account record. Each InfoCase pairs
// input text with the text account_info_json must write back, or nullopt when parse_account_info
// must refuse it. Accepted records come back in id, email, name order, with name null when absent;
// extra keys and outer blanks are dropped. A non-string id or name, trailing text, a duplicate key
// or a non-object is refused.
struct InfoCase {
  const char* label;
  std::string text;
  std::optional<std::string> written;  // the record written back, or none when it does not read
};

class StoredAccount : public ::testing::TestWithParam<InfoCase> {};

TEST_P(StoredAccount, ReadsOnlyWellFormedRecords) {
  auto info = parse_account_info(GetParam().text);
  // Comparing presence first stops a case that expects refusal before the write-back check, which
  // dereferences the expected text.
  ASSERT_EQ(info.has_value(), GetParam().written.has_value());
  if (info) {
    EXPECT_EQ(account_info_json(*info), *GetParam().written);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoredAccount,
    ::testing::Values(
        InfoCase{"full", R"({"id":"u1","email":"a@b.c","name":"Ann"})", R"({"id":"u1","email":"a@b.c","name":"Ann"})"},
        InfoCase{"name_absent", R"({"email":"a@b.c","id":"u1"})", R"({"id":"u1","email":"a@b.c","name":null})"},
        InfoCase{"extra_key", R"( {"id":"u1","email":"a@b.c","x":1} )", R"({"id":"u1","email":"a@b.c","name":null})"},
        InfoCase{"no_email", R"({"id":"u1"})", std::nullopt},
        InfoCase{"numeric_id", R"({"id":1,"email":"a@b.c"})", std::nullopt},
        InfoCase{"numeric_name", R"({"id":"u1","email":"a@b.c","name":5})", std::nullopt},
        InfoCase{"trailing_text", R"({"id":"u1","email":"a@b.c"}x)", std::nullopt},
        InfoCase{"duplicate_key", R"({"id":"u1","id":"u2","email":"a@b.c"})", std::nullopt},
        InfoCase{"not_an_object", R"(["u1"])", std::nullopt}),
    test::LabelOf());

}  // namespace
}  // namespace tb
