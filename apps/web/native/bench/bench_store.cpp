// Records in and out of the store at 1k, 10k and 100k transactions from the front end's
// generator: the project as the bridge serves the page (the call's text in, the tagged reply
// out, without the web view), against the same schema, SQL, single transaction and reused
// statement on SQLCipher used directly and on the same engine without encryption (plain SQLite).
// "General reader" rows are the road every call took before: the whole text parsed into values,
// each record written again. Ends with a table of medians and ratios.

#include <benchmark/benchmark.h>

#include <glib.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/command_table.h"
#include "core/dispatcher.h"
#include "core/named_call.h"
#include "core/task_runner.h"
#include "keys/key_store.h"
#include "keys/memory_keychain.h"
#include "shell/bridge.h"
#include "vault/records.h"
#include "vault/store.h"

namespace tb {
namespace {

constexpr const char* kKeyPragma =
    "PRAGMA key = \"x'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f'\";";
constexpr const char* kUpsert =
    "INSERT INTO records (resource, id, data) VALUES (?1, ?2, ?3)\n"
    "                 ON CONFLICT (resource, id) DO UPDATE SET data = excluded.data,\n"
    "                   updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
constexpr const char* kList = "SELECT data FROM records WHERE resource = ?1 ORDER BY rowid";
// The page cache the project's store sets; the direct roads run with it, and once with the
// engine's default (2 MiB) to show what it buys.
constexpr const char* kProjectPageCache = "PRAGMA cache_size = -65536;";

// One size of the workload: the call's texts as the page sends them, and each record's id and
// stored text for the direct baselines. `changed` holds the same ids with other content.
struct Workload {
  struct Texts {
    std::string args;     // {"resource":"transactions","records":[…]} as the page writes it
    std::string message;  // the window's message around it
    std::vector<std::pair<std::string, std::string>> stored;  // id, stored text
  };
  Texts first;
  Texts changed;
};

Workload::Texts texts_of(const OrderedJson& records) {
  Workload::Texts texts;
  OrderedJson args = {{"resource", "transactions"}, {"records", records}};
  texts.args = to_json_text(args);
  texts.message = to_json_text(Json{{"name", "records_put"}, {"args", texts.args}});
  for (const auto& record : records) {
    Json sorted = Json::parse(to_json_text(record));
    texts.stored.emplace_back(record["id"].get<std::string>(), to_json_text(sorted));
  }
  return texts;
}

const Workload& workload(std::int64_t count) {
  static std::map<std::int64_t, Workload> made;
  auto found = made.find(count);
  if (found != made.end()) return found->second;
  static const OrderedJson all = [] {
    std::ifstream in(TB_TRANSACTIONS_FIXTURE, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return OrderedJson::parse(text);
  }();
  if (static_cast<std::int64_t>(all.size()) < count) std::abort();
  OrderedJson records = OrderedJson::array();
  for (std::int64_t i = 0; i < count; ++i) records.push_back(all[static_cast<std::size_t>(i)]);
  Workload work;
  work.first = texts_of(records);
  for (auto& record : records) {
    record["category"] = "Shopping";
    record["amount"] = record["amount"].get<std::int64_t>() - 1;
  }
  work.changed = texts_of(records);
  return made.emplace(count, std::move(work)).first->second;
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

// The project: a store opened by the app's own open sequence and the app's command table,
// called the way the bridge calls it.
class Project {
 public:
  explicit Project(const std::filesystem::path& path) {
    auto vault = std::make_shared<VaultState>();
    vault->path = path;
    vault->keys = std::make_shared<KeyStore>(std::make_shared<MemoryKeychain>());
    if (!open_store(*vault)) std::abort();
    states_.put(vault);
    dispatcher_.emplace(build_command_table(), states_, pool_);
  }

  // The tagged reply of a call given as name and argument text, or as the window's message.
  std::string call(const char* name, const std::string& args) {
    serve_bridge_call(*dispatcher_, name, args, collect());
    return pump();
  }
  std::string message(const std::string& text) {
    serve_bridge_message(*dispatcher_, text, collect());
    return pump();
  }
  // The road every call took before: the whole text read into values first.
  std::string general_reader(const char* name, const std::string& args) {
    auto parsed = read_json(args);
    if (!parsed) std::abort();
    dispatcher_->handle_call(CommandCall{name, std::move(*parsed), [this](CommandReply r) { reply_ = r.body; }});
    return *std::exchange(reply_, std::nullopt);
  }
  StoreHandle& store() { return **store_handle(*states_.get<VaultState>()); }
  std::string general_listing() {
    auto handle = store_handle(*states_.get<VaultState>());
    auto values = list_records(**handle, "transactions");
    Json array = Json::array();
    for (auto& value : *values) array.push_back(std::move(value));
    return to_json_text(array);
  }

 private:
  DeliverFn collect() {
    return [this](std::string tagged) { reply_ = std::move(tagged); };
  }
  std::string pump() {
    while (!reply_) g_main_context_iteration(nullptr, TRUE);
    return *std::exchange(reply_, std::nullopt);
  }

  WorkerPool pool_{1};
  StateRegistry states_;
  std::optional<Dispatcher> dispatcher_;
  std::optional<std::string> reply_;
};

// The engine used directly: the same schema, statements and transaction, nothing else.
class Direct {
 public:
  Direct(const std::filesystem::path& path, bool encrypted, bool tuned) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::abort();
    }
    if (encrypted) exec(kKeyPragma);
    exec(std::string(store_schema_script()).c_str());
    if (tuned) exec(kProjectPageCache);
    exec("PRAGMA user_version = 1;");
  }
  ~Direct() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(list_);
    sqlite3_close_v2(db_);
  }

  void put(const std::vector<std::pair<std::string, std::string>>& records) {
    exec("BEGIN DEFERRED");
    if (upsert_ == nullptr && sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK) std::abort();
    sqlite3_bind_text(upsert_, 1, "transactions", -1, SQLITE_STATIC);
    for (const auto& [id, text] : records) {
      sqlite3_bind_text(upsert_, 2, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
      sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      if (sqlite3_step(upsert_) != SQLITE_DONE) std::abort();
      sqlite3_reset(upsert_);
    }
    exec("COMMIT");
  }

  // The stored texts joined into one JSON array, as the answer to the page carries them.
  std::string all() {
    if (list_ == nullptr && sqlite3_prepare_v2(db_, kList, -1, &list_, nullptr) != SQLITE_OK) std::abort();
    sqlite3_bind_text(list_, 1, "transactions", -1, SQLITE_STATIC);
    std::string out(1, '[');
    while (sqlite3_step(list_) == SQLITE_ROW) {
      if (out.size() > 1) out.push_back(',');
      out.append(reinterpret_cast<const char*>(sqlite3_column_text(list_, 0)),
                 static_cast<std::size_t>(sqlite3_column_bytes(list_, 0)));
    }
    sqlite3_reset(list_);
    out.push_back(']');
    return out;
  }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* list_ = nullptr;
};

enum class Road { Project, WindowMessage, GeneralReader, SQLCipher, SQLCipherDefaults, Plain };

// Runs one put on `road`; `texts` chooses the first or the changed content.
struct Store {
  Store(const Folder& folder, Road road, int serial) {
    auto path = folder.path / ("store-" + std::to_string(serial) + ".db");
    if (road == Road::SQLCipher || road == Road::SQLCipherDefaults || road == Road::Plain) {
      direct.emplace(path, road != Road::Plain, road != Road::SQLCipherDefaults);
    } else {
      project.emplace(path);
    }
  }
  void put(Road road, const Workload::Texts& texts) {
    std::string reply;
    switch (road) {
      case Road::Project: reply = project->call("records_put", texts.args); break;
      case Road::WindowMessage: reply = project->message(texts.message); break;
      case Road::GeneralReader: reply = project->general_reader("records_put", texts.args); break;
      case Road::SQLCipher:
      case Road::SQLCipherDefaults:
      case Road::Plain: direct->put(texts.stored); return;
    }
    std::string_view body = reply;
    if (body.starts_with('R')) body.remove_prefix(1);
    if (body != std::to_string(texts.stored.size())) {
      std::fprintf(stderr, "unexpected reply %.200s\n", reply.c_str());
      std::abort();
    }
  }
  std::size_t all(Road road) {
    switch (road) {
      case Road::Project:
      case Road::WindowMessage: return project->call("records_all", R"({"resource":"transactions"})").size() - 1;
      case Road::GeneralReader: return project->general_listing().size();
      case Road::SQLCipher:
      case Road::SQLCipherDefaults:
      case Road::Plain: return direct->all().size();
    }
    return 0;
  }
  std::optional<Project> project;
  std::optional<Direct> direct;
};

// A field of /proc/self/status in bytes (VmRSS now, VmHWM the peak since the last reset).
double status_bytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

// How far the process's resident memory rises above where it was while `work` runs.
template <class F>
double peak_growth(F&& work) {
  malloc_trim(0);  // what earlier runs freed is given back, so reuse of it counts as growth
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
  double before = status_bytes("VmRSS");
  work();
  return status_bytes("VmHWM") - before;
}

void first_puts(benchmark::State& state, Road road) {
  const Workload& work = workload(state.range(0));
  Folder folder;
  int serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<Store> store(std::in_place, folder, road, serial++);
    state.ResumeTiming();
    store->put(road, work.first);
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  Store measured(folder, road, serial);
  state.counters["peak_growth_MiB"] = peak_growth([&] { measured.put(road, work.first); }) / (1 << 20);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void updates(benchmark::State& state, Road road) {
  const Workload& work = workload(state.range(0));
  Folder folder;
  Store store(folder, road, 0);
  store.put(road, work.first);
  bool changed = true;
  for (auto _ : state) {
    store.put(road, changed ? work.changed : work.first);
    changed = !changed;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void full_reads(benchmark::State& state, Road road) {
  const Workload& work = workload(state.range(0));
  Folder folder;
  Store store(folder, road, 0);
  store.put(road, work.first);
  std::size_t expected = store.all(road);
  for (auto _ : state) {
    if (store.all(road) != expected) state.SkipWithError("the answer changed");
  }
  state.counters["answer_bytes"] = static_cast<double>(expected);
  state.counters["peak_growth_MiB"] = peak_growth([&] { store.all(road); }) / (1 << 20);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A large read after a write: the read starts from pages that the write has made stale.
void full_reads_after_a_write(benchmark::State& state) {
  const Workload& work = workload(state.range(0));
  Folder folder;
  Store store(folder, Road::Project, 0);
  store.put(Road::Project, work.first);
  StoreHandle& handle = store.project->store();
  Json one = Json::array({{{"id", "beside"}}});
  for (auto _ : state) {
    state.PauseTiming();
    if (!put_records(handle, "accounts", one)) state.SkipWithError("put failed");
    state.ResumeTiming();
    if (!records_array_text(handle, "transactions")) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(full_reads_after_a_write)
    ->Name("BM_FullReadAfterAWrite_Project")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.5);

// Small commands (a one-record put, then a setting read) while other threads read the whole
// resource again and again: each iteration is one small command, and the counters give the
// share of them that waited longer than the window's budget of 50 ms, with the slowest.
void small_beside_large_reads(benchmark::State& state) {
  const Workload& work = workload(state.range(0));
  Folder folder;
  Store store(folder, Road::Project, 0);
  store.put(Road::Project, work.first);
  StoreHandle& handle = store.project->store();
  std::atomic<bool> stop = false;
  std::atomic<int> reads = 0;
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&] {
      while (!stop) {
        if (records_array_text(handle, "transactions")) ++reads;
      }
    });
  }
  std::vector<double> waits;
  int serial = 0;
  for (auto _ : state) {
    Json one = Json::array({{{"id", "beside-" + std::to_string(serial++ % 50)}}});
    auto start = std::chrono::steady_clock::now();
    if (!put_records(handle, "accounts", one) || !meta_get(handle, "profile")) state.SkipWithError("small failed");
    waits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  stop = true;
  for (auto& reader : readers) reader.join();
  std::sort(waits.begin(), waits.end());
  if (!waits.empty()) {
    state.counters["median_ms"] = waits[waits.size() / 2];
    state.counters["p99_ms"] = waits[waits.size() * 99 / 100];
    state.counters["max_ms"] = waits.back();
    state.counters["over_50ms"] = static_cast<double>(waits.end() - std::upper_bound(waits.begin(), waits.end(), 50.0));
  }
  state.counters["large_reads"] = reads.load();
}
BENCHMARK(small_beside_large_reads)
    ->Name("BM_SmallBesideLargeReads_Project")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.5)
#define ROADS(kind, function)                                                                       \
  void BM_##kind##_Project(benchmark::State& s) { function(s, Road::Project); }                     \
  void BM_##kind##_SQLCipherDirect(benchmark::State& s) { function(s, Road::SQLCipher); }           \
  void BM_##kind##_PlainSQLite(benchmark::State& s) { function(s, Road::Plain); }                   \
  void BM_##kind##_GeneralReader(benchmark::State& s) { function(s, Road::GeneralReader); }         \
  void BM_##kind##_SQLCipherDefaults(benchmark::State& s) { function(s, Road::SQLCipherDefaults); } \
  BENCHMARK(BM_##kind##_Project) SIZES;                                                             \
  BENCHMARK(BM_##kind##_SQLCipherDirect) SIZES;                                                     \
  BENCHMARK(BM_##kind##_PlainSQLite) SIZES;                                                         \
  BENCHMARK(BM_##kind##_GeneralReader) SIZES;                                                       \
  BENCHMARK(BM_##kind##_SQLCipherDefaults) SIZES;

ROADS(FirstPut, first_puts)
ROADS(Update, updates)
ROADS(FullRead, full_reads)

void BM_FirstPut_WindowMessage(benchmark::State& s) { first_puts(s, Road::WindowMessage); }
BENCHMARK(BM_FirstPut_WindowMessage) SIZES;

// The parts of the project's put that are not the engine's: reading the window's message, and
// reading the records to their stored texts.
void BM_Part_ReadMessage(benchmark::State& state) {
  const Workload& work = workload(state.range(0));
  for (auto _ : state) {
    auto call = read_named_call(work.first.message);
    if (!call) state.SkipWithError("not read");
    benchmark::DoNotOptimize(call);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(work.first.message.size()));
}
void BM_Part_ReadRecords(benchmark::State& state) {
  const Workload& work = workload(state.range(0));
  for (auto _ : state) {
    auto read = read_args_with_records(work.first.args, "records");
    if (!read) state.SkipWithError("not read");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(work.first.args.size()));
}
// The store's own part of a first put: records already read, stored on the project's store.
void BM_Part_StoreReadRecords(benchmark::State& state) {
  const Workload& work = workload(state.range(0));
  auto read = read_args_with_records(work.first.args, "records");
  Folder folder;
  int serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    VaultState vault;
    vault.path = folder.path / ("store-" + std::to_string(serial++) + ".db");
    vault.keys = std::make_shared<KeyStore>(std::make_shared<MemoryKeychain>());
    if (!open_store(vault)) std::abort();
    state.ResumeTiming();
    if (!put_records(*vault.store, "transactions", read->records)) state.SkipWithError("put failed");
    state.PauseTiming();
    vault.store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Part_ReadMessage) SIZES;
BENCHMARK(BM_Part_ReadRecords) SIZES;
BENCHMARK(BM_Part_StoreReadRecords) SIZES;

// Prints as usual and keeps each run's time per iteration for the table (the median when the
// runs are repeated).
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
  auto time = [&](const std::string& op, const char* road, const char* size) -> double {
    std::string prefix = "BM_" + op + "_" + road + "/" + size + "/";
    for (const auto& [name, ms] : reporter.times) {
      if (name.starts_with(prefix) && name.ends_with("real_time")) return ms;
    }
    return -1;
  };
  std::printf("\n%-9s %8s %10s %10s %10s %10s %10s %9s %9s\n", "operation", "records", "project", "sqlcipher", "plain",
              "general", "defaults", "proj/sqlc", "sqlc/pln");
  for (const char* op : {"FirstPut", "Update", "FullRead"}) {
    for (const char* size : {"1000", "10000", "100000"}) {
      double project = time(op, "Project", size);
      double cipher = time(op, "SQLCipherDirect", size);
      double plain = time(op, "PlainSQLite", size);
      double general = time(op, "GeneralReader", size);
      double defaults = time(op, "SQLCipherDefaults", size);
      if (project < 0 || cipher < 0) continue;
      std::printf("%-9s %8s %10.1f %10.1f %10.1f %10.1f %10.1f %8.2fx %8.2fx\n", op, size, project, cipher, plain,
                  general, defaults, project / cipher, plain > 0 ? cipher / plain : 0.0);
    }
  }
  std::printf(
      "(milliseconds, medians; project = the bridge's road without the web view; sqlcipher and plain = the engine "
      "used\n"
      " directly with the project's page cache; general = the earlier road through parsed values; defaults =\n"
      " SQLCipher used directly with the engine's default page cache)\n");
  benchmark::Shutdown();
  return 0;
}
