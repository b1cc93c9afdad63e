// Storing and listing transaction-sized records on the encrypted store, against the same
// statements on an unencrypted database of the same engine; ends with the ratios.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "keys/key_store.h"
#include "keys/memory_keychain.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {
namespace {

Json transactions(std::int64_t count) {
  Json records = Json::array();
  for (std::int64_t i = 0; i < count; ++i) {
    records.push_back({{"id", "plaid-" + std::to_string(1000000000 + i) + "xQbWvLpZ"},
                       {"accountId", "plaid-acc" + std::to_string(i % 4)},
                       {"amount", -(i * 37 % 25000)},
                       {"date", "2025-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10)},
                       {"merchant", "Merchant number " + std::to_string(i % 500)},
                       {"name", "CARD PURCHASE " + std::to_string(i) + " MERCHANT NUMBER " + std::to_string(i % 500)},
                       {"category", "groceries"},
                       {"pending", i % 17 == 0},
                       {"note", nullptr},
                       {"source", "bank"}});
  }
  return records;
}

struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallybrook-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

// A fresh store in `folder`: encrypted through open_store, or plain with the same schema.
std::shared_ptr<StoreHandle> fresh_store(const Folder& folder, bool encrypted, int serial) {
  auto path = folder.path / ("store-" + std::to_string(serial) + ".db");
  if (encrypted) {
    VaultState vault;
    vault.path = path;
    vault.keys = std::make_shared<KeyStore>(std::make_shared<MemoryKeychain>());
    if (!open_store(vault)) std::abort();
    return vault.store;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::abort();
  }
  std::string script(store_schema_script());
  if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  return std::make_shared<StoreHandle>(db);
}

void put(benchmark::State& state, bool encrypted) {
  Json records = transactions(state.range(0));
  Folder folder;
  int serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto store = fresh_store(folder, encrypted, serial++);
    state.ResumeTiming();
    if (!put_records(*store, "transactions", records)) state.SkipWithError("put failed");
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void all(benchmark::State& state, bool encrypted) {
  Folder folder;
  auto store = fresh_store(folder, encrypted, 0);
  if (!put_records(*store, "transactions", transactions(state.range(0)))) state.SkipWithError("put failed");
  for (auto _ : state) {
    auto listed = list_records(*store, "transactions");
    if (!listed || listed->size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("list failed");
    benchmark::DoNotOptimize(listed);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RecordsPut_Encrypted(benchmark::State& state) { put(state, true); }
void BM_RecordsPut_Plain(benchmark::State& state) { put(state, false); }
void BM_RecordsAll_Encrypted(benchmark::State& state) { all(state, true); }
void BM_RecordsAll_Plain(benchmark::State& state) { all(state, false); }

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_RecordsPut_Encrypted) SIZES;
BENCHMARK(BM_RecordsPut_Plain) SIZES;
BENCHMARK(BM_RecordsAll_Encrypted) SIZES;
BENCHMARK(BM_RecordsAll_Plain) SIZES;

// Prints as usual and keeps each run's time per iteration for the ratio table (the median when
// the runs are repeated).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> times;
};

}  // namespace
}  // namespace tb

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tb::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-14s %10s %14s %12s %8s\n", "operation", "records", "encrypted ms", "plain ms", "ratio");
  for (const char* op : {"RecordsPut", "RecordsAll"}) {
    for (const char* size : {"1000", "10000", "100000"}) {
      std::string suffix = std::string("/") + size + "/real_time";
      auto encrypted = reporter.times.find(std::string("BM_") + op + "_Encrypted" + suffix);
      auto plain = reporter.times.find(std::string("BM_") + op + "_Plain" + suffix);
      if (encrypted == reporter.times.end() || plain == reporter.times.end()) continue;
      std::printf("%-14s %10s %14.1f %12.1f %7.2fx\n", op, size, encrypted->second, plain->second,
                  encrypted->second / plain->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
