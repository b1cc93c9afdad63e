// A large read answers one state of the store, whole: the one at its start or at its end, never
// a record twice, a pair from two different writes, or a record missing that stood throughout.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/app.h"
#include "vault/erase.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {
namespace {

using test::TestApp;

// {"id":"t00042","v":"<tag>"}: ids that sort as they were stored.
std::string record(int n, const std::string& tag) {
  std::string id = std::to_string(n);
  id.insert(0, 5 - id.size(), '0');
  return R"({"id":"t)" + id + R"(","v":")" + tag + R"("})";
}

// The array of the records `from` to `to` (inclusive), each with `tag`.
std::string records(int from, int to, const std::string& tag) {
  std::string out = "[";
  for (int n = from; n <= to; ++n) out += (n > from ? "," : "") + record(n, tag);
  return out + "]";
}

class LargeRead : public ::testing::Test {
 protected:
  StoreHandle& store() { return *store_handle(app_.vault()).value(); }
  void put(const std::string& array, const char* resource = "transactions") {
    ASSERT_TRUE(put_records(store(), resource, read_json(array).value()));
  }
  void remove(int n) {
    std::string id = read_json(record(n, ""))->at("id").get<std::string>();
    ASSERT_EQ(delete_record(store(), "transactions", id).value(), true) << id;
  }
  // The read of the transactions, running `writes[i]` after the i-th slice it has read.
  std::string read_with(const std::vector<std::function<void()>>& writes) {
    std::size_t slices = 0;
    auto text = records_array_text(store(), "transactions", [&] {
      if (slices < writes.size()) writes[slices]();
      ++slices;
    });
    EXPECT_GT(slices, writes.size()) << "the read ended before the last write";
    return text.value();
  }
  // A write beside the read that leaves the transactions as they are.
  std::function<void()> other_write() {
    return [this] { put(R"([{"id":"elsewhere"}])", "accounts"); };
  }

  TestApp app_;
};

// The two ends of a long answer, for a failure's message.
std::string shown(const std::string& answer) {
  if (answer.size() <= 160) return answer;
  return answer.substr(0, 60) + " … " + answer.substr(answer.size() - 90);
}

// The writes land after the read's first slice, or later, while it reads again in one snapshot
// because another write landed after its first slice.
class LargeReadBesideWrites : public LargeRead, public ::testing::WithParamInterface<bool> {
 protected:
  std::string read_with_scenario(const std::function<void()>& scenario) {
    if (GetParam()) return read_with({other_write(), scenario});
    return read_with({scenario});
  }
};

TEST_P(LargeReadBesideWrites, ARecordDeletedAndPutBackIsAnsweredOnce) {
  // The newest row goes, so the oldest one put back takes its row id, among the rows not read yet.
  put(records(0, 8000, "first"));
  std::string answer = read_with_scenario([&] {
    remove(8000);
    remove(0);
    put("[" + record(0, "back") + "]");
  });
  std::string at_start = records(0, 8000, "first");
  std::string at_end = records(1, 7999, "first");
  at_end.back() = ',';
  at_end += record(0, "back") + "]";
  EXPECT_TRUE(answer == at_start || answer == at_end) << shown(answer);
}

TEST_P(LargeReadBesideWrites, OneWriteOfTheFirstAndTheLastRecordIsSeenWholeOrNotAtAll) {
  put(records(0, 4000, "old"));
  std::string answer = read_with_scenario([&] { put("[" + record(0, "new") + "," + record(4000, "new") + "]"); });
  std::string at_end = records(0, 4000, "old");
  at_end.replace(at_end.find(record(0, "old")), record(0, "old").size(), record(0, "new"));
  at_end.replace(at_end.rfind(record(4000, "old")), record(4000, "old").size(), record(4000, "new"));
  EXPECT_TRUE(answer == records(0, 4000, "old") || answer == at_end) << shown(answer);
}

INSTANTIATE_TEST_SUITE_P(Reads, LargeReadBesideWrites, ::testing::Values(false, true), [](const auto& param_info) {
  return param_info.param ? "DuringTheSnapshot" : "AfterTheFirstSlice";
});

// Writers and readers on threads of their own for a few seconds. Each write changes a pair of
// records (the first stored and one stored after all the others) together and adds, deletes or
// puts back others; no read may answer an id twice, the pair from two writes, or miss a record
// that no writer touches.
TEST_F(LargeRead, WritersBesideReadersNeverShowAnIdTwiceATornPairOrAGap) {
  constexpr int kSteady = 9000;  // t00001 to t09000, never deleted
  std::string setup = R"([{"id":"a-first","v":0},)" + records(1, kSteady, "s").substr(1);
  setup.back() = ',';
  put(setup + R"({"id":"z-last","v":0}])");

  std::atomic<bool> stop = false;
  std::atomic<int> reads = 0;
  std::atomic<int> writes = 0;
  std::vector<std::string> faults;
  std::mutex faults_mutex;
  auto fault = [&](std::string text) {
    std::lock_guard guard(faults_mutex);
    if (faults.size() < 10) faults.push_back(std::move(text));
  };

  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w) {
    threads.emplace_back([&, w] {
      for (int k = 1; !stop; ++k) {
        std::string version = std::to_string(w * 1'000'000 + k);
        // The newest churn record goes and an older one comes back: row ids are reused.
        std::string churn = "c" + std::to_string(w) + "-" + std::to_string(k % 7);
        if (!delete_record(store(), "transactions", churn)) fault("delete failed");
        std::string batch = R"([{"id":"a-first","v":)" + version + R"(},{"id":")" + churn + R"("},{"id":"c)" +
                            std::to_string(w) + "-" + std::to_string((k + 3) % 7) + R"("},{"id":"z-last","v":)" +
                            version + "}]";
        if (!put_records(store(), "transactions", read_json(batch).value())) fault("put failed");
        ++writes;
      }
    });
  }
  for (int r = 0; r < 2; ++r) {
    threads.emplace_back([&] {
      while (!stop) {
        auto text = records_array_text(store(), "transactions");
        if (!text) {
          fault("read failed: " + app_error_message(text.error()));
          continue;
        }
        Json answer = read_json(*text).value();
        std::set<std::string> ids;
        int steady = 0;
        Json first;
        Json last;
        for (const Json& one : answer) {
          std::string id = one["id"].get<std::string>();
          if (!ids.insert(id).second) fault("twice: " + id);
          if (id.starts_with("t")) ++steady;
          if (id == "a-first") first = one;
          if (id == "z-last") last = one;
        }
        if (steady != kSteady) fault("steady records: " + std::to_string(steady));
        if (first.is_null() || last.is_null() || first["v"] != last["v"]) {
          fault("torn: " + first.dump() + " … " + last.dump());
        }
        ++reads;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  stop = true;
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(faults, std::vector<std::string>());
  EXPECT_GT(reads, 1);
  EXPECT_GT(writes, 1);
}

TEST_F(LargeRead, WithoutAReaderTheReadAgainTakesOneTurnAndAfterAnEraseFindsNothing) {
  put(records(0, 8000, "first"));
  // No key for a reader: the read after the write beside it is made in one turn with the connection.
  ASSERT_TRUE(app_.vault().keys->delete_secret(kDatabaseKeyEntry));
  EXPECT_EQ(read_with({other_write()}), records(0, 8000, "first"));

  ASSERT_TRUE(erase_store(app_.vault()));
  EXPECT_EQ(records_array_text(store(), "transactions").value(), "[]");
  put(records(0, 4001, "again"));
  EXPECT_EQ(records_array_text(store(), "transactions").value(), records(0, 4001, "again"));
}

// A file put at the store's path while the app has the store open (a restored backup, a second
// copy of the app) is not the store: a read that falls back to a reader of its own must not
// answer that file's records while writes go on into the open one.
TEST_F(LargeRead, AReadOfAStoreWhoseFileWasReplacedFailsAsAStorageFailure) {
  auto checkpoint = [&] {
    store().with_connection([](StoreHandle::Connection& c) { ASSERT_TRUE(c.exec("PRAGMA wal_checkpoint(TRUNCATE)")); });
  };
  put(records(0, 8000, "backup"));
  checkpoint();
  const std::filesystem::path backup = app_.folder() / "backup.db";
  std::filesystem::copy_file(app_.db_path(), backup);
  put(records(0, 8000, "now"));

  std::size_t slices = 0;
  auto text = records_array_text(store(), "transactions", [&] {
    if (slices++ > 0) return;
    // A write beside the first slice sends the read to a reader of its own, which opens the path
    // after the backup has been put back there (the journal emptied into the open file first).
    other_write()();
    checkpoint();
    std::filesystem::rename(backup, app_.db_path());
  });
  ASSERT_FALSE(text) << shown(*text);
  EXPECT_EQ(app_error_code(text.error()), "storage");
  EXPECT_EQ(app_error_message(text.error()), "Database: The database file was replaced while it was open");
  // The open store goes on as it was.
  EXPECT_EQ(records_array_text(store(), "transactions").value(), records(0, 8000, "now"));
}

}  // namespace
}  // namespace tb
