// The assistant server's tools on a realistic 8 MiB summary, timed from outside: the real
// executable in assistant mode answers a scripted session over its pipes, so every figure holds
// the file read, the parse, the tool's work and the written answer.
//
// Figures: per call in a running server (one benchmark per tool), the first call of a fresh
// server, and a whole session in a fresh process (start, initialize, tools/list, every tool
// once, end of input).

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// The parent's environment, copied for the child with HOME replaced.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The cap on the generated summary: 8 × 1024 × 1024 = 8,388,608 bytes.
constexpr std::size_t kSummaryBytes = 8 * 1024 * 1024;

// A summary shaped like the app's (detail "transactions"), grown with transactions until it
// reaches just under 8 MiB: thousands of merchants, tens of thousands of transactions.
std::string realistic_summary() {
  // A fixed seed makes every run generate the same summary, so figures stay comparable between
  // runs.
  std::mt19937 random(20250614);
  // Returns a value in 0..n-1 by taking the generator's output modulo n.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* categories[] = {"Groceries", "Dining & coffee",  "Housing",       "Utilities",
                              "Transport", "Shopping",         "Entertainment", "Health",
                              "Travel",    "Phone & internet", "Insurance",     "Uncategorized"};
  // Parallel to `categories`: the category loop pairs categories[c] with groups[c].
  const char* groups[] = {"Essentials", "Lifestyle",  "Essentials", "Essentials", "Essentials", "Lifestyle",
                          "Lifestyle",  "Essentials", "Lifestyle",  "Essentials", "Essentials", "Other"};
  const char* names[] = {
      "Blue Bottle Coffee", "Whole Foods Market", "Shell Oil", "AMAZON MKTPLACE", "Trader Joe's",    "Uber",
      "City Power",         "Corner Bakery",      "Target",    "Walgreens",       "Delta Air Lines", "Comcast"};
  // Formats 1..max_cents cents as a decimal amount with two digits after the point, e.g. 1205
  // gives "12" "." "0" "5" = "12.05".
  auto money = [&](int max_cents) {
    int cents = 1 + pick(max_cents);
    return std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
  };

  std::string s =
      R"({"kind":"tallybrook-summary","version":1,"generatedAt":"2025-06-14T10:11:12.345Z",)"
      R"("period":{"from":"2024-06-01","to":"2025-06-14","months":12},)"
      R"("options":{"months":12,"detail":"transactions","includeIncome":true,"includeAccounts":true,"includeBankNames":true},)"
      R"("overview":{"averageMonthlySpending":4211,"averageMonthlyIncome":6100,"savingsRate":0.31,"months":[)";
  // Twelve monthly entries, with a comma before all but the first and the month padded to two
  // digits.
  for (int m = 1; m <= 12; ++m) {
    s += std::string(m > 1 ? "," : "") + (R"({"month":"2024-)") + (m < 10 ? "0" : "") + std::to_string(m) +
         R"(","spending":)" + std::to_string(3800 + pick(800)) + R"(,"income":6100})";
  }
  s += R"(],"thisMonth":{"month":"2025-06","spentSoFar":1800,"expected":4300}},"categories":[)";
  for (int c = 0; c < 12; ++c) {
    s += std::string(c > 0 ? "," : "") + (R"({"category":")") + categories[c] + R"(","group":")" + groups[c] +
         R"(","monthlyAverage":)" + std::to_string(50 + pick(900)) + R"(,"total":)" + std::to_string(600 + pick(9000)) +
         R"(,"share":0.08,"budget":400,"trend":"steady"})";
  }
  s += R"(],"subscriptions":[)";
  // Forty subscriptions; monthlyCost reuses the same amount text as amount.
  for (int i = 0; i < 40; ++i) {
    std::string cost = money(5000);
    s += std::string(i > 0 ? "," : "") + (R"({"name":"Service )") + std::to_string(i) +
         R"(","category":"Entertainment","amount":)" + cost + R"(,"frequency":"monthly","monthlyCost":)" + cost +
         R"(,"yearlyCost":)" + std::to_string(12 * (1 + pick(50))) + R"(,"nextCharge":"2025-07-01","source":"found"})";
  }
  s +=
      R"(],"bills":[{"name":"Rent","category":"Housing","amount":2100,"frequency":"monthly","varies":false}],)"
      R"("forecast":[{"month":"2025-07","spending":4300,"low":3900,"high":4700,"scheduled":2500,"income":6100},)"
      R"({"month":"2025-08","spending":4250,"low":3850,"high":4650,"scheduled":2500,"income":6100},)"
      R"({"month":"2025-09","spending":4200,"low":3800,"high":4600,"scheduled":2500,"income":6100}],)"
      R"("accounts":[{"label":"Checking 1","type":"checking","institution":"First Bank","balance":3120},)"
      R"({"label":"Credit card 1","type":"credit","balance":-640,"creditLimit":5000,"utilization":0.13}],"merchants":[)";
  // Three thousand merchants whose totals fall from 5000, so they come out in descending order.
  for (int i = 0; i < 3000; ++i) {
    s += std::string(i > 0 ? "," : "") + (R"({"name":")") + names[pick(12)] + " " + std::to_string(i) +
         R"(","category":")" + categories[pick(12)] + R"(","total":)" + std::to_string(5000 - i) + R"(,"count":)" +
         std::to_string(1 + pick(80)) + "}";
  }
  s += R"(],"transactions":[)";
  // The tail closes the transactions array and the outer object. Its size is reserved in the
  // loop's check so the finished text still fits under the cap.
  const std::string tail = R"(],"uncategorized":{"count":31,"total":410},"removed":{"person":4,"card":1}})";
  bool first = true;
  while (true) {
    int month = 1 + pick(12);
    int day = 1 + pick(28);
    std::string entry = std::string(first ? "" : ",") + R"({"date":"2025-)" + (month < 10 ? "0" : "") +
                        std::to_string(month) + "-" + (day < 10 ? "0" : "") + std::to_string(day) +
                        R"(","merchant":")" + names[pick(12)] + R"(","category":")" + categories[pick(12)] +
                        R"(","amount":-)" + money(30000) + R"(,"account":"Checking 1"})";
    // Stops before the entry that would take the text, tail included, past kSummaryBytes, so the
    // result never exceeds 8 MiB.
    if (s.size() + entry.size() + tail.size() > kSummaryBytes) break;
    s += entry;
    first = false;
  }
  return s + tail;
}

// The assistant server as a child process with pipes on its standard input and output.
class Server {
 public:
  // `in` carries requests to the child's standard input and `out` carries answers back from its
  // standard output. The child closes the parent's ends so they are not held open inside it.
  explicit Server(const fs::path& home) {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);

    // HOME and XDG_DATA_HOME are both dropped, so the only home variable the child sees is the new
    // HOME, which points at the folder holding the summary under .local/share.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view entry(*e);
      if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_DATA_HOME=")) env.emplace_back(entry);
    }
    env.push_back("HOME=" + home.string());
    std::vector<char*> envp;
    // envp points into the strings of `env`, so `env` must stay alive until posix_spawn has
    // returned.
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string exe = TB_APP_EXE;
    std::string flag = "--mcp";
    char* argv[] = {exe.data(), flag.data(), nullptr};
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
      throw std::runtime_error("cannot start the server");
    }
    // The parent closes the child's ends. After that, closing `to_` is the child's only end of
    // input, and a read on `from_` sees end of file once the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }

  // Input is closed before waitpid. A server still waiting for requests would otherwise never
  // exit, and the wait would block forever.
  ~Server() {
    if (to_ >= 0) ::close(to_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(from_);
  }

  // Sends one request line and returns its answer line.
  std::string ask(const std::string& request) {
    // Assumes exactly one answer line per request line; a request that gets no answer would block
    // here.
    send(request);
    return answer();
  }

  // Loops because a write to a pipe may take only part of the line; a zero or failed write throws.
  void send(const std::string& request) {
    std::string line = request + "\n";
    std::string_view rest = line;
    while (!rest.empty()) {
      ssize_t n = ::write(to_, rest.data(), rest.size());
      if (n <= 0) throw std::runtime_error("write failed");
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Returns the first complete line in the buffer and keeps any bytes after its newline for the
  // next call. It reads 64 KiB chunks until a newline arrives; end of file or a read error throws.
  std::string answer() {
    while (true) {
      if (auto lf = buffer_.find('\n'); lf != std::string::npos) {
        std::string line = buffer_.substr(0, lf);
        buffer_.erase(0, lf + 1);
        return line;
      }
      char chunk[65536];
      ssize_t n = ::read(from_, chunk, sizeof chunk);
      if (n <= 0) throw std::runtime_error("the server ended early");
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // The server's peak resident memory in KiB, from the kernel.
  long peak_kib() const {
    // VmHWM is given in kB; atol skips the spaces after "VmHWM:" and stops at " kB". The result is
    // -1 when the field is absent.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    }
    return -1;
  }

  // The CPU time the server has used so far (user and system), in milliseconds.
  double cpu_ms() const {
    // Fields are counted after the last ')' because the command name in parentheses may hold
    // spaces; the +2 skips ") ". Counting starts at field 3, and fields 14 and 15 are user and
    // system ticks, e.g. 250 ticks at 100 ticks per second give 2500 ms.
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i >= 14) ticks += std::atof(field.c_str());
    }
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

  // Ends input and waits for the process to end.
  void finish() {
    ::close(to_);
    // Setting -1 keeps the destructor from closing the descriptor again; the destructor still does
    // the wait.
    to_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  // Bytes read past the last returned line, kept for the next answer().
  std::string buffer_;
};

// One home folder with the generated summary, shared by every benchmark of the program.
const fs::path& home_with_summary() {
  // A function-local static, so the summary is generated and written once per program, however
  // many benchmarks ask for it.
  static const fs::path home = [] {
    std::string pattern = (fs::temp_directory_path() / "tallybrook-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    fs::path app_dir = fs::path(pattern) / ".local" / "share" / "com.vornhelm.tallybrook";
    fs::create_directories(app_dir);
    std::ofstream(app_dir / "ai-summary.json", std::ios::binary) << realistic_summary();
    // At exit, the handler calls home_with_summary again, which returns the already-made path, and
    // removes the whole folder.
    std::atexit([] { fs::remove_all(home_with_summary()); });
    return fs::path(pattern);
  }();
  return home;
}

// Builds one JSON-RPC tools/call line. `arguments` is inserted as raw text, so it must already be
// a JSON object.
std::string tool_call(int id, const std::string& name, const std::string& arguments) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" + name +
         R"(","arguments":)" + arguments + "}}";
}

struct ToolCall {
  const char* name;
  const char* arguments;
};

// Eight calls; DenseRange(0, 7) below gives each its own benchmark by index, and a whole session
// runs all of them in order.
const ToolCall kSession[] = {
    {"get_overview", "{}"},
    {"spending_by_category", R"({"group":"essentials"})"},
    {"list_subscriptions", "{}"},
    {"get_forecast", "{}"},
    {"list_accounts", "{}"},
    {"top_merchants", R"({"category":"dining & coffee","limit":50})"},
    {"search_transactions", R"({"merchant":"COFFEE","from":"2025-03-01","min_amount":20})"},
    {"search_transactions", R"({"limit":500})"},
};

// One server per benchmark, reused across iterations, so process start is not part of these
// figures.
void BM_ToolCall(benchmark::State& state) {
  const ToolCall& call = kSession[state.range(0)];
  state.SetLabel(std::string(call.name) + " " + call.arguments);
  Server server(home_with_summary());
  const std::string request = tool_call(1, call.name, call.arguments);
  std::size_t bytes = 0;
  server.ask(request);  // the first answer pays for fresh memory; the figures are for later calls
  double cpu_before = server.cpu_ms();
  for (auto _ : state) {
    std::string answer = server.ask(request);
    bytes = answer.size();
    // An answer containing "isError" marks the run as failed with the answer as its message.
    if (answer.find("\"isError\"") != std::string::npos) state.SkipWithError(answer.c_str());
  }
  // CPU time the server spent across the timed loop, divided per iteration; the warm-up call falls
  // before `cpu_before`.
  state.counters["server_cpu_ms"] = (server.cpu_ms() - cpu_before) / static_cast<double>(state.iterations());
  state.counters["answer_bytes"] = static_cast<double>(bytes);
  state.counters["server_peak_MiB"] = static_cast<double>(server.peak_kib()) / 1024.0;
  server.finish();
}
// Real time is used because the work happens in the child process, which the benchmark process's
// own CPU time would miss.
BENCHMARK(BM_ToolCall)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The first tool call of a fresh server, after its initialize: the one call that also pays for
// the reader's memory.
void BM_FirstCallOfFreshProcess(benchmark::State& state) {
  // Manual time covers only the tool call; spawning, initialize, and the wait for exit fall
  // outside the span.
  for (auto _ : state) {
    Server server(home_with_summary());
    server.ask(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25"}})");
    auto start = std::chrono::steady_clock::now();
    server.ask(tool_call(1, "get_overview", "{}"));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    server.finish();
  }
}
BENCHMARK(BM_FirstCallOfFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// From starting a fresh process to its answer to initialize, and to the answer of its first tool
// call after that: the figures an assistant application waits for when it starts the server.
void fresh_process(benchmark::State& state, bool with_tool_call) {
  // The span starts before the spawn. The Server's destructor runs at the end of the loop body,
  // after SetIterationTime, so process exit is not counted.
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    Server server(home_with_summary());
    server.ask(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25"}})");
    if (with_tool_call) server.ask(tool_call(1, "get_overview", "{}"));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    server.finish();
  }
}
void BM_FreshProcessInitialize(benchmark::State& state) { fresh_process(state, false); }
void BM_FreshProcessToFirstToolCall(benchmark::State& state) { fresh_process(state, true); }
BENCHMARK(BM_FreshProcessInitialize)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_FreshProcessToFirstToolCall)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

void BM_FreshProcessSession(benchmark::State& state) {
  for (auto _ : state) {
    Server server(home_with_summary());
    server.ask(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25"}})");
    // Sent without waiting for an answer, because a JSON-RPC notification has no id and gets no
    // response; ask would block here.
    server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    server.ask(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    int id = 2;
    // Request ids continue from 2 after initialize (0) and tools/list (1).
    for (const ToolCall& call : kSession) server.ask(tool_call(id++, call.name, call.arguments));
    server.finish();
  }
}
// With automatic timing, each iteration includes the spawn, every request, and the destructor's
// wait for the process to end.
BENCHMARK(BM_FreshProcessSession)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
