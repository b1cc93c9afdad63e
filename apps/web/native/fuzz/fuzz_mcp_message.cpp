// libFuzzer target for the assistant server's message handler.
//
// An input without a NUL byte is one input line, answered against a fixed summary shared in a
// temporary folder. An input with a NUL byte carries its own summary: the bytes before the
// first NUL are written as the summary file, the bytes after it are the line. Lines are held to
// what the line loop hands over (UTF-8, not blank). Besides the sanitizers, the target checks
// that every request with an `id` is answered and that every answer can be written.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/text.h"
#include "mcp/mcp_server.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSummary = R"({"kind":"tallybrook-summary","generatedAt":"2025-06-14T10:11:12.345Z",
"period":{"from":"2025-01-01","to":"2025-06-14","months":5},"options":{"detail":"transactions"},
"overview":{"averageMonthlySpending":2140,"thisMonth":{"month":"2025-06","spentSoFar":930}},
"categories":[{"category":"Dining & coffee","group":"Lifestyle"},{"category":"Rent","group":"Essentials"},7],
"subscriptions":[{"monthlyCost":9.99},{"monthlyCost":15.49},{"monthlyCost":"x"}],"bills":[],"forecast":[],
"accounts":[{"label":"Checking 1","balance":3120}],
"merchants":[{"name":"Blue Bottle Coffee","category":"Dining & coffee"},{"name":"Μαγαζί","category":"ΚΑΦΕΣ"},null],
"transactions":[{"date":"2025-04-02","merchant":"Blue Bottle Coffee","category":"Dining & coffee","amount":-6.5},
{"date":"2025-03-01","merchant":"Straße","category":"İncome","amount":2600.0},{"date":5,"amount":"x"},[]],
"uncategorized":{"count":0,"total":0},"removed":{}})";

struct Folders {
  fs::path shared;  // holds the fixed summary
  fs::path own;     // takes each input's own summary
};

const Folders& folders() {
  static const Folders f = [] {
    std::string pattern = (fs::temp_directory_path() / "tallybrook-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    Folders made{fs::path(pattern) / "shared", fs::path(pattern) / "own"};
    fs::create_directories(made.shared);
    fs::create_directories(made.own);
    std::ofstream(made.shared / "ai-summary.json", std::ios::binary) << kSummary;
    return made;
  }();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const Folders& dirs = folders();
  fs::path dir = dirs.shared;
  std::string_view line = input;
  if (auto nul = input.find('\0'); nul != std::string_view::npos) {
    std::ofstream(dirs.own / "ai-summary.json", std::ios::binary | std::ios::trunc) << input.substr(0, nul);
    dir = dirs.own;
    line = input.substr(nul + 1);
  }
  if (line.find('\n') != std::string_view::npos || !tb::is_valid_utf8(line) || tb::trim_white_space(line).empty()) {
    return -1;  // never handed over by the line loop
  }

  std::optional<tb::Json> answer = tb::handle_mcp_message(dir, line);
  if (answer) {
    std::string text = tb::to_json_text(*answer);
    if (text.empty() || text.find('\n') != std::string::npos) std::abort();
  } else {
    tb::JsonReadOptions options;
    options.reject_duplicate_keys = false;
    auto message = tb::read_json(line, options);
    if (!message || (message->is_object() && message->contains("id"))) std::abort();  // a request went unanswered
  }
  return 0;
}
