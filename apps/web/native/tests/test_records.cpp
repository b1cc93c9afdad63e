// Records and settings in the store: listing, storing, deleting, and a bad record in a batch.

#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/command_table.h"
#include "shell/bridge.h"
#include "support/app.h"
#include "support/cases.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {
namespace {

using test::TestApp;

// Splices both arguments into the text unescaped, so records must already be the text of a JSON
// array.
std::string put_args(const std::string& resource, const std::string& records) {
  return R"({"resource":")" + resource + R"(","records":)" + records + "}";
}

// created_at and updated_at of one stored record.
std::pair<std::string, std::string> times_of(VaultState& vault, const std::string& resource, const std::string& id) {
  // Reads the two times straight from the records table on the store's own connection; both
  // strings stay empty when the row is absent.
  auto handle = store_handle(vault).value();
  return handle->with_connection([&](StoreHandle::Connection& c) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(c.db(), "SELECT created_at, updated_at FROM records WHERE resource = ?1 AND id = ?2", -1, &stmt,
                       nullptr);
    // SQLITE_TRANSIENT has SQLite take its own copy of each bound text.
    sqlite3_bind_text(stmt, 1, resource.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    std::pair<std::string, std::string> out;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      out = {reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
             reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))};
    }
    sqlite3_finalize(stmt);
    return out;
  });
}

TEST(Records, AreListedCompactWithSortedKeysAtEveryDepthInFirstStoredOrder) {
  TestApp app;
  // The put answers with the number of records sent. Keys come out sorted at every depth and
  // compact, while rows keep the order in which they were first stored: b before a.
  EXPECT_EQ(app.ok("records_put", put_args("transactions", R"([
      {"id":"b","z":1,"a":{"y":2,"x":[{"d":1,"c":"é \"q\""}]}},
      {"id":"a","amount":-1250}])")),
            "2");
  EXPECT_EQ(app.ok("records_all", R"({"resource":"transactions"})"),
            R"([{"a":{"x":[{"c":"é \"q\"","d":1}],"y":2},"id":"b","z":1},{"amount":-1250,"id":"a"}])");
  // A resource with no rows is listed as an empty array.
  EXPECT_EQ(app.ok("records_all", R"({"resource":"accounts"})"), "[]");
}

// More rows than one slice of the reader (a whole number of slices, and one row more than
// two), other resources' rows between them, ids whose order is not the stored one, and an
// update and a delete in the middle: every row once, in first stored order.
class LargeResource : public ::testing::TestWithParam<int> {};

TEST_P(LargeResource, IsListedWholeInStoredOrderAcrossItsSlices) {
  TestApp app;
  const int count = GetParam();
  // Records go in batches of 1000, each followed by one accounts row so that the two resources
  // interleave; for 8001 the last batch holds t8000 alone.
  for (int start = 0; start < count; start += 1000) {
    std::string records = "[";
    for (int i = start; i < std::min(count, start + 1000); ++i) {
      records += (i > start ? "," : "") + std::string(R"({"id":"t)") + std::to_string(i) + R"(","n":)" +
                 std::to_string(i) + "}";
    }
    app.ok("records_put", put_args("transactions", records + "]"));
    app.ok("records_put", put_args("accounts", R"([{"id":"a)" + std::to_string(start) + R"("}])"));
  }
  // Storing t4500 again rewrites it in place, and t7000 is deleted, both in the middle of the
  // listing.
  app.ok("records_put", put_args("transactions", R"([{"id":"t4500","n":"changed"}])"));
  app.ok("records_delete", R"({"resource":"transactions","id":"t7000"})");

  std::string expected = "[";
  // The expected listing holds every id but t7000 in numeric order, which is the stored order,
  // with t4500 carrying its new value.
  for (int i = 0; i < count; ++i) {
    if (i == 7000) continue;
    std::string n = i == 4500 ? R"("changed")" : std::to_string(i);
    expected +=
        (expected.size() > 1 ? "," : "") + std::string(R"({"id":"t)") + std::to_string(i) + R"(","n":)" + n + "}";
  }
  EXPECT_EQ(app.ok("records_all", R"({"resource":"transactions"})"), expected + "]");
  // Only the first 23 characters are compared: [{"id":"a0"}, followed by {"id":"a10, the start of
  // a1000.
  EXPECT_EQ(app.ok("records_all", R"({"resource":"accounts"})").substr(0, 23), R"([{"id":"a0"},{"id":"a10)");
}

INSTANTIATE_TEST_SUITE_P(Records, LargeResource, ::testing::Values(8001, 9001));

TEST(Records, StoringAnIdAgainKeepsItsPlaceAndCreationTimeAndMovesItsUpdateTime) {
  TestApp app;
  app.ok("records_put", put_args("categories", R"([{"id":"c1","name":"Food"},{"id":"c2"}])"));
  // created_at is only checked to be 24 characters long and to end in Z.
  auto [created, updated] = times_of(app.vault(), "categories", "c1");
  EXPECT_TRUE(created.ends_with("Z") && created.size() == 24) << created;
  // The 5 ms pause gives the second store a later update time; the two times are compared as text.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  app.ok("records_put", put_args("categories", R"([{"id":"c1","name":"Groceries"}])"));
  auto [created_again, updated_again] = times_of(app.vault(), "categories", "c1");
  EXPECT_EQ(created_again, created);
  EXPECT_GT(updated_again, updated);
  // The new text replaces the whole record, and c1 stays ahead of c2.
  EXPECT_EQ(app.ok("records_all", R"({"resource":"categories"})"), R"([{"id":"c1","name":"Groceries"},{"id":"c2"}])");
}

TEST(Records, TheSameIdTwiceInOneCallStoresTheLaterValueAndCountsBoth) {
  TestApp app;
  // The count is of records sent (2) although one row results, and the later value wins; an empty
  // array counts 0.
  EXPECT_EQ(app.ok("records_put", put_args("insights", R"([{"id":"i","v":1},{"id":"i","v":2}])")), "2");
  EXPECT_EQ(app.ok("records_all", R"({"resource":"insights"})"), R"([{"id":"i","v":2}])");
  EXPECT_EQ(app.ok("records_put", put_args("insights", "[]")), "0");
}

struct BadRecordCase {
  std::string label;
  std::string record;
};

class BadRecordInTheMiddle : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(BadRecordInTheMiddle, StoresNothingOfTheCall) {
  TestApp app;
  app.ok("records_put", put_args("accounts", R"([{"id":"keep","v":"old"}])"));
  // The bad record sits among good ones, one of which would replace keep; the listing checked
  // afterwards shows that none of them took effect.
  std::string records = R"([{"id":"keep","v":"new"},{"id":"n1"},)" + GetParam().record + R"(,{"id":"n2"}])";
  Json error = app.error("records_put", put_args("accounts", records));
  // Every kind of bad record gets this same message.
  EXPECT_EQ(error, Json({{"code", "invalid"}, {"message", "Every record needs an id"}}));
  EXPECT_EQ(app.ok("records_all", R"({"resource":"accounts"})"), R"([{"id":"keep","v":"old"}])");
}

// The id limit is in bytes: 101 é are only 101 characters but 202 bytes, so they are refused,
// unlike passcodes, which are counted in characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecordInTheMiddle,
    ::testing::Values(BadRecordCase{"id_of_201_bytes", R"({"id":")" + std::string(201, 'x') + "\"}"},
                      BadRecordCase{"id_of_101_two_byte_chars", R"({"id":")" +
                                                                    [] {
                                                                      std::string s;
                                                                      for (int i = 0; i < 101; ++i) s += "é";
                                                                      return s;
                                                                    }() +
                                                                    "\"}"},
                      BadRecordCase{"id_as_number", R"({"id":7})"}, BadRecordCase{"empty_id", R"({"id":""})"},
                      BadRecordCase{"no_id", R"({"name":"x"})"}, BadRecordCase{"null_id", R"({"id":null})"},
                      BadRecordCase{"not_an_object", R"("id")"}, BadRecordCase{"array", R"([{"id":"x"}])"}),
    test::LabelOf());

// 200 bytes is the largest id taken. Deleting answers true the first time and false once the row
// is gone.
TEST(Records, AnIdOfExactly200BytesIsAccepted) {
  TestApp app;
  std::string id(200, 'x');
  EXPECT_EQ(app.ok("records_put", put_args("notifications", R"([{"id":")" + id + "\"}]")), "1");
  EXPECT_EQ(app.ok("records_delete", R"({"resource":"notifications","id":")" + id + "\"}"), "true");
  EXPECT_EQ(app.ok("records_delete", R"({"resource":"notifications","id":")" + id + "\"}"), "false");
}

struct ResourceCase {
  std::string label;
  std::string command;
  std::string args;
};

class UnknownResource : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(UnknownResource, IsRefusedByName) {
  TestApp app;
  Json error = app.error(GetParam().command, GetParam().args);
  // Resource names must match exactly, so Accounts is refused and named in the message as sent,
  // even for an empty put.
  EXPECT_EQ(error, Json({{"code", "invalid"}, {"message", "Unknown resource: Accounts"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownResource,
    ::testing::Values(ResourceCase{"all", "records_all", R"({"resource":"Accounts"})"},
                      ResourceCase{"put", "records_put", R"({"resource":"Accounts","records":[{"id":"a"}]})"},
                      ResourceCase{"put_empty", "records_put", R"({"resource":"Accounts","records":[]})"},
                      ResourceCase{"delete", "records_delete", R"({"resource":"Accounts","id":"a"})"}),
    test::LabelOf());

TEST(Records, EveryResourceNameIsKnownAndKeptApart) {
  TestApp app;
  // All nine names are accepted, and the same id under each is a separate row: deleting it from
  // alert_rules leaves merchant_rules untouched.
  for (const char* resource : {"accounts", "transactions", "categories", "subscriptions", "insights", "merchant_rules",
                               "alert_rules", "notifications", "connections"}) {
    EXPECT_EQ(app.ok("records_put", put_args(resource, R"([{"id":"same"}])")), "1") << resource;
  }
  EXPECT_EQ(app.ok("records_delete", R"({"resource":"alert_rules","id":"same"})"), "true");
  EXPECT_EQ(app.ok("records_all", R"({"resource":"merchant_rules"})"), R"([{"id":"same"}])");
}

TEST(Records, AStoredTextThatIsNotJsonFailsTheWholeListing) {
  TestApp app;
  app.ok("records_put", put_args("subscriptions", R"([{"id":"s1"},{"id":"s2"}])"));
  auto handle = store_handle(app.vault()).value();
  // The stored text of s2 is cut short straight in SQL. The listing then fails as a whole with
  // code storage rather than leaving that row out.
  handle->with_connection(
      [](StoreHandle::Connection& c) { ASSERT_TRUE(c.exec("UPDATE records SET data = '{\"id\":' WHERE id = 's2'")); });
  Json error = app.error("records_all", R"({"resource":"subscriptions"})");
  EXPECT_EQ(error["code"], "storage");
  EXPECT_TRUE(error["message"].get<std::string>().starts_with("Data: ")) << error;
}

TEST(Records, CommandsAreGuardedBeforeTheResourceIsChecked) {
  TestApp app;
  app.ok("passcode_set", R"({"passcode":"2468"})");
  app.ok("lock");
  for (const auto& [command, args] :
       std::vector<std::pair<std::string, std::string>>{{"records_all", R"({"resource":"nope"})"},
                                                        {"records_put", R"({"resource":"nope","records":[]})"},
                                                        {"records_delete", R"({"resource":"accounts","id":"x"})"}}) {
    // While locked, an unknown resource and an absent id are answered locked, so the lock guard
    // runs before the resource is checked.
    EXPECT_EQ(app.error(command, args), Json({{"code", "locked"}, {"message", "Tallybrook is locked"}})) << command;
  }
  // A records member that is an object is refused as a call even while locked, so the shape of the
  // arguments is checked before the guard.
  EXPECT_EQ(app.call("records_put", R"({"resource":"accounts","records":{}})").kind, CommandReply::Kind::Refused);
}

TEST(Records, WritersOnSeveralThreadsShareTheOneConnection) {
  TestApp app;
  auto handle = store_handle(app.vault()).value();
  std::vector<std::thread> writers;
  std::atomic<int> failures = 0;
  // Four threads each store 25 batches of 10 ids of their own, 1000 in all, and write the same
  // setting after each batch; every write must succeed and every row must arrive.
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      for (int round = 0; round < 25; ++round) {
        Json records = Json::array();
        for (int i = 0; i < 10; ++i)
          records.push_back({{"id", std::to_string(t) + "-" + std::to_string(round * 10 + i)}});
        if (!put_records(*handle, "transactions", records)) ++failures;
        if (!meta_set(*handle, "account_owner", std::to_string(t))) ++failures;
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(list_records(*handle, "transactions").value().size(), 1000u);
}

// A reader that takes the connection again at once after each slice must not keep out a caller
// that asked meanwhile: the turns go in the order they were asked for.
TEST(Records, ACallerWhoAskedDuringATurnGoesBeforeTheHolderAsksAgain) {
  TestApp app;
  auto handle = store_handle(app.vault()).value();
  std::vector<std::string> order;
  std::atomic<bool> holding = false;
  std::atomic<bool> release = false;
  std::thread reader([&] {
    // The reader holds its first turn until release is set, then asks again at once.
    handle->with_connection([&](StoreHandle::Connection&) {
      order.push_back("first slice");
      holding = true;
      while (!release) std::this_thread::yield();
    });
    handle->with_connection([&](StoreHandle::Connection&) { order.push_back("second slice"); });
  });
  while (!holding) std::this_thread::yield();
  std::atomic<bool> asking = false;
  // order is written only inside turns, so the test relies on turns never overlapping.
  std::thread small([&] {
    asking = true;
    handle->with_connection([&](StoreHandle::Connection&) { order.push_back("small"); });
  });
  // A few instructions after `asking` it has drawn its ticket and waits.
  while (!asking) std::this_thread::yield();
  // The 200 ms give the small caller time to queue behind the held turn before the reader lets go.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  release = true;
  reader.join();
  small.join();
  // small comes between the reader's two turns even though the reader asked again at once.
  EXPECT_EQ(order, (std::vector<std::string>{"first slice", "small", "second slice"}));
}

TEST(Settings, AreSetReplacedAndDeletedAndAnAbsentKeyDeletesFine) {
  TestApp app;
  auto handle = store_handle(app.vault()).value();
  // The result of meta_get holds an optional value, which is empty for a key never set.
  EXPECT_FALSE(meta_get(*handle, "account_owner").value());
  ASSERT_TRUE(meta_set(*handle, "account_owner", "u1"));
  ASSERT_TRUE(meta_set(*handle, "account_owner", "u2"));
  EXPECT_EQ(meta_get(*handle, "account_owner").value(), "u2");
  ASSERT_TRUE(meta_delete(*handle, "account_owner"));
  EXPECT_FALSE(meta_get(*handle, "account_owner").value());
  // Deleting a key that was never set still succeeds.
  EXPECT_TRUE(meta_delete(*handle, "relay_url"));
}

// The record commands as the page reaches them: through the bridge, with its tagged replies.
class RecordsThroughTheBridge : public ::testing::Test {
 protected:
  // The tagged reply of a call given as the window's message, or as a name and argument text.
  std::string message(const std::string& name, const std::string& args) {
    // Wraps the call as the window sends it: an object whose args member is the argument text
    // carried as a JSON string.
    serve_bridge_message(dispatcher_, to_json_text(Json{{"name", name}, {"args", args}}), collect());
    return pump();
  }
  std::string call(const std::string& name, const std::string& args) {
    serve_bridge_call(dispatcher_, name, args, collect());
    return pump();
  }

  std::vector<std::string> stored_texts(const std::string& resource) {
    return list_record_texts(*store_handle(app_.vault()).value(), resource).value();
  }

  TestApp app_;

 private:
  DeliverFn collect() {
    // The delivered reply starts with its tag letter: R for a result and E for an error body in
    // the checks below.
    return [this](std::string tagged) { reply_ = std::move(tagged); };
  }
  // Runs the default GLib main context, blocking on each iteration, until the reply has been
  // delivered, then takes it and clears it so that the next call waits afresh.
  std::string pump() {
    while (!reply_) g_main_context_iteration(nullptr, TRUE);
    return *std::exchange(reply_, std::nullopt);
  }

  WorkerPool pool_{1};
  // Members are built in declaration order, so app_ exists before the dispatcher takes its states,
  // and the dispatcher is destroyed before pool_ and app_.
  Dispatcher dispatcher_{build_command_table(), app_.states(), pool_};
  std::optional<std::string> reply_;
};

// Records whose stored form differs from how they were sent: key order, spacing, escapes,
// numbers that the writer rounds or rewrites.
const std::vector<std::string> kAwkwardRecords = {
    R"({"id":"plaid-tx0000001","merchant":"TRADER JOE'S #552","amount":-4712,"pending":false,"date":"2026-11-30"})",
    R"({ "amount" : 1.50, "id" : "e\u0301", "note" : "Caf\u00e9 \"quoted\" \/ \ud83c\udf55", "z" : -0 })",
    R"({"nested":{"b":[1e2,{"y":null,"x":true}],"a":{}},"id":"n","big":18446744073709551616})",
    "{\"id\":\"raw utf8 \xc3\xa9 \xe2\x82\xac\",\"ctl\":\"\\u0001\\t\"}",
};

TEST_F(RecordsThroughTheBridge, AllAnswersTheStoredTextsJoinedIncludingRecordsWrittenEarlier) {
  // Rows as an earlier build wrote them: each record parsed and written by the general writer.
  std::vector<std::string> texts;
  auto handle = store_handle(app_.vault()).value();
  // The rows are inserted with plain SQL and hold the texts that the general writer made from each
  // awkward record.
  handle->with_connection([&](StoreHandle::Connection& c) {
    for (std::size_t i = 0; i < kAwkwardRecords.size(); ++i) {
      texts.push_back(to_json_text(read_json(kAwkwardRecords[i]).value()));
      sqlite3_stmt* stmt = nullptr;
      // ASSERT_EQ inside the lambda returns from the lambda only, which ends the inserts but not
      // the test.
      ASSERT_EQ(sqlite3_prepare_v2(c.db(), "INSERT INTO records (resource, id, data) VALUES ('accounts', ?1, ?2)", -1,
                                   &stmt, nullptr),
                SQLITE_OK);
      std::string id = "r" + std::to_string(i);
      sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 2, texts.back().c_str(), -1, SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
      sqlite3_finalize(stmt);
    }
  });
  std::string joined = "[";
  for (const auto& text : texts) joined += (joined.size() > 1 ? "," : "") + text;
  joined += "]";

  // The same bytes as the values read back and written out as one array.
  Json values = Json::array();
  auto listed = list_records(*handle, "accounts");
  for (auto& value : listed.value()) values.push_back(std::move(value));
  // Listing the values and writing them out again gives the same bytes as joining the stored
  // texts, so the joined text is what the all command may answer.
  EXPECT_EQ(to_json_text(values), joined);

  // Both the message path and the direct call answer with R followed by the joined texts; an empty
  // resource answers R[].
  EXPECT_EQ(message("records_all", R"({"resource":"accounts"})"), "R" + joined);
  EXPECT_EQ(call("records_all", R"({"resource":"accounts"})"), "R" + joined);
  EXPECT_EQ(call("records_all", R"({"resource":"merchant_rules"})"), "R[]");
}

TEST_F(RecordsThroughTheBridge, PutStoresEachRecordAsTheGeneralWriterWould) {
  std::string records = "[";
  for (const auto& record : kAwkwardRecords) records += (records.size() > 1 ? "," : "") + record;
  records += "]";
  // The put answers R4, and each stored text is what the general writer makes of that record.
  EXPECT_EQ(message("records_put", put_args("accounts", records)), "R4");
  std::vector<std::string> expected;
  for (const auto& record : kAwkwardRecords) expected.push_back(to_json_text(read_json(record).value()));
  EXPECT_EQ(stored_texts("accounts"), expected);
  // The id is the record's own text, its escapes resolved.
  EXPECT_EQ(call("records_delete", R"({"resource":"accounts","id":"e\u0301"})"), "Rtrue");

  // Putting all four again re-adds the deleted one and replaces the other three, which leaves 4
  // rows.
  EXPECT_EQ(call("records_put", put_args("accounts", records)), "R4");
  EXPECT_EQ(stored_texts("accounts").size(), 4u);
}

struct PutRefusalCase {
  std::string label;
  std::string args;
};

class RecordsPutRefusals : public RecordsThroughTheBridge, public ::testing::WithParamInterface<PutRefusalCase> {};

// However the bridge reads the call, the answer is the one the general reader leads to, and
// nothing is stored.
TEST_P(RecordsPutRefusals, AreTheGeneralReadersAnswer) {
  const std::string& args = GetParam().args;
  std::string expected;
  // When the general reader takes the arguments, the expected answer is the one the command itself
  // gives; otherwise it is the T-tagged text of the parse error.
  if (auto parsed = read_json(args)) {
    expected = tagged_reply(app_.call("records_put", args));
  } else {
    expected = "Tinvalid args for command `records_put`: " + parsed.error().text();
  }
  // Every case must be a refusal, never a result.
  ASSERT_NE(expected.front(), 'R') << expected;
  EXPECT_EQ(message("records_put", args), expected);
  EXPECT_EQ(call("records_put", args), expected);
  // Neither path stored anything.
  EXPECT_TRUE(stored_texts("accounts").empty());
}

// The cases mix bad records, bad argument shapes, a repeated key, a lone surrogate, an overflowing
// number and malformed text; each must get the same answer through both paths.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordsPutRefusals,
    ::testing::Values(PutRefusalCase{"id_of_201_bytes",
                                     put_args("accounts", R"([{"id":"a"},{"id":")" + std::string(201, 'x') + "\"}])")},
                      PutRefusalCase{"id_as_number", put_args("accounts", R"([{"id":"a"},{"id":7}])")},
                      PutRefusalCase{"not_an_object", put_args("accounts", R"([{"id":"a"},"a"])")},
                      PutRefusalCase{"unknown_resource", put_args("Accounts", R"([{"id":"a"}])")},
                      PutRefusalCase{"records_an_object", R"({"resource":"accounts","records":{"id":"a"}})"},
                      PutRefusalCase{"records_missing", R"({"resource":"accounts"})"},
                      PutRefusalCase{"resource_a_number", R"({"resource":5,"records":[{"id":"a"}]})"},
                      PutRefusalCase{"a_key_twice_in_a_record", put_args("accounts", R"([{"id":"a","id":"b"}])")},
                      PutRefusalCase{"records_twice", R"({"resource":"accounts","records":[],"records":[{"id":"a"}]})"},
                      PutRefusalCase{"lone_surrogate", put_args("accounts", R"([{"id":"\ud800"}])")},
                      PutRefusalCase{"number_overflow", put_args("accounts", R"([{"id":"a","v":1e999}])")},
                      PutRefusalCase{"not_json", R"({"resource":"accounts","records":[{"id":"a"})"}),
    test::LabelOf());

TEST_F(RecordsThroughTheBridge, PutAndAllOfALockedStoreAnswerLocked) {
  app_.ok("passcode_set", R"({"passcode":"2468"})");
  app_.ok("lock");
  std::string locked = R"(E{"code":"locked","message":"Tallybrook is locked"})";
  // Locked comes first, even for an unknown resource and an id that is a number, and it is tagged
  // E.
  EXPECT_EQ(message("records_put", put_args("nope", R"([{"id":7}])")), locked);
  EXPECT_EQ(message("records_all", R"({"resource":"accounts"})"), locked);
}

}  // namespace
}  // namespace tb
