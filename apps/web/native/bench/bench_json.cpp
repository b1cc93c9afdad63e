// Reading the bridge's arguments: the strict reader (repeated keys and depth refused) against
// the library's plain parser, on a records_put call carrying a sync page of transactions.

#include <benchmark/benchmark.h>

#include "core/json.h"

namespace {

// Builds a records_put argument text with `count` records. Ids, merchant numbers (cycling every
// 300), days (cycling every 20) and amounts (-1234 - i) vary with i, so the records are not
// identical strings; pending is true for every 17th record, starting with i = 0.
std::string records_put_args(int count) {
  tb::Json records = tb::Json::array();
  for (int i = 0; i < count; ++i) {
    records.push_back({{"id", "plaid-txn-" + std::to_string(i)},
                       {"accountId", "plaid-acc-1"},
                       {"date", "2025-06-" + std::to_string(10 + i % 20)},
                       {"merchant", "Corner Grocer " + std::to_string(i % 300)},
                       {"description", "CORNER GROCER #" + std::to_string(i % 300) + " SPRINGFIELD"},
                       {"amount", -1234 - i},
                       {"category", "Groceries"},
                       {"categorySource", "auto"},
                       {"pending", i % 17 == 0}});
  }
  // The records sit under "records" beside "resource", and the whole object is written to text
  // once, before any timing starts.
  return tb::to_json_text(tb::Json{{"resource", "transactions"}, {"records", records}});
}

// The text is built outside the timed loop, so only the read is measured. DoNotOptimize keeps the
// parsed result from being discarded.
void StrictReader(benchmark::State& state) {
  std::string text = records_put_args(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tb::read_json(text));
  // Bytes processed are iterations times text size, so the report gives a throughput both readers
  // can be compared on.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void PlainParser(benchmark::State& state) {
  std::string text = records_put_args(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tb::Json::parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Both readers run at 1,000 and 10,000 records with the same input text.
BENCHMARK(StrictReader)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainParser)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
