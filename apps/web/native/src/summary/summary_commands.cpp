// The summary file's status, storing and removal, and the three sharing commands.

#include "summary/summary_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/utf8.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "summary/summary_document.h"
#include "vault/store.h"

namespace tb {

namespace {

// The temporary file lives in the same folder as the summary, so the final rename never crosses
// file systems.
constexpr const char* kTempFileName = "ai-summary.json.tmp";
// The parsed summary's "kind" member must be a string equal to this; a missing member or one that
// is not a string is refused the same way.
constexpr std::string_view kSummaryKind = "tallybrook-summary";

// `bytes` as UTF-8 text, each ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  auto length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c = 0;
    // U8_NEXT moves i past one sequence and sets c negative when it is ill-formed; well-formed
    // sequences are copied as their original bytes. Example: the bytes 'a', 0xFF, 'b' become "a",
    // U+FFFD, "b".
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      out.append("\xEF\xBF\xBD");
    } else {
      out.append(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
  }
  return out;
}

// Storing the checked summary: a temporary file, written whole, flushed and renamed over the
// summary. The previous summary stays untouched on any failure; the temporary file may stay.
Result<void> replace_summary_file(const std::filesystem::path& folder, std::string_view text) {
  return replace_file(folder / kTempFileName, folder / kSummaryFileName, text, 0600);
}

}  // namespace

OrderedJson to_ordered_json(const AiShareStatus& status) {
  OrderedJson object = OrderedJson::object();
  object["enabled"] = status.enabled;
  // updatedAt is written as null rather than left out, so the object always carries all four keys.
  object["updatedAt"] = status.updated_at ? OrderedJson(*status.updated_at) : OrderedJson(nullptr);
  object["options"] = OrderedJson(status.options);
  object["command"] = status.command;
  return object;
}

std::string running_executable_text() {
  auto path = executable_path();
  // The path may hold bytes that are not UTF-8; they are replaced so the text can go into the JSON
  // status.
  return path ? utf8_lossy(*path) : "tallybrook";
}

AiShareStatus share_status(const std::filesystem::path& app_dir) {
  AiShareStatus status;
  struct stat info {};
  // A modification time before 1970 leaves the status disabled and without a time, since the
  // seconds are kept unsigned.
  if (::stat((app_dir / kSummaryFileName).c_str(), &info) == 0 && info.st_mtim.tv_sec >= 0) {
    status.enabled = true;
    status.updated_at = static_cast<std::uint64_t>(info.st_mtim.tv_sec);
  }
  SummaryReader reader;
  // The options come from a fresh parse of the file; a missing or unparseable file leaves them
  // unset, so the status never fails.
  if (auto summary = reader.read_summary(app_dir)) {
    if (auto options = summary->member("options")) status.options = options->to_json();
  }
  status.command = running_executable_text();
  return status;
}

Result<void> remove_summary_file(const std::filesystem::path& app_dir) {
  // ENOENT counts as success, so clearing an already cleared summary is not an error.
  if (::unlink((app_dir / kSummaryFileName).c_str()) != 0 && errno != ENOENT) return fail(io_error_from_errno(errno));
  return {};
}

Result<OrderedJson> store_shared_summary(const DirState& dir, std::string_view summary) {
  // The size is checked before parsing, so an oversized text costs no parse; exactly
  // kMaxSummaryBytes still passes.
  if (summary.size() > kMaxSummaryBytes) return fail(AppError::invalid("The summary is too large to share."));

  {
    // The reader lives only in this block, so its buffers are released before the file is written.
    SummaryReader reader;
    auto parsed = reader.parse(summary);
    if (!parsed) return fail(std::move(parsed.error()));
    std::optional<SummaryValue> kind = parsed->member("kind");
    std::optional<std::string_view> kind_text = kind ? kind->as_string() : std::nullopt;
    if (kind_text != kSummaryKind) return fail(AppError::invalid("That isn't a Tallybrook summary."));
  }

  std::error_code ec;
  // create_directories reports no error when the folder already exists.
  std::filesystem::create_directories(dir.path, ec);
  if (ec) return fail(io_error(ec));
  if (auto written = replace_summary_file(dir.path, summary); !written) return fail(std::move(written.error()));
  // The status is read back from disk after the rename, so enabled and updatedAt describe the new
  // file.
  return to_ordered_json(share_status(dir.path));
}

Result<JsonText> ai_share_status_command(const CommandInput& input) {
  return json_result(to_ordered_json(share_status(input.state<DirState>().path)));
}

Result<JsonText> ai_share_set_command(const CommandInput& input) {
  // Only storing requires the unlocked store; status and clear work while locked.
  if (auto unlocked = require_unlocked(input.state<VaultState>()); !unlocked) return fail(std::move(unlocked.error()));
  auto status = store_shared_summary(input.state<DirState>(), input.text("summary"));
  if (!status) return fail(std::move(status.error()));
  return json_result(*status);
}

Result<JsonText> ai_share_clear_command(const CommandInput& input) {
  if (auto removed = remove_summary_file(input.state<DirState>().path); !removed)
    return fail(std::move(removed.error()));
  return json_result(to_ordered_json(share_status(input.state<DirState>().path)));
}

void add_summary_commands(CommandTable& table) {
  constexpr StateParam vault = VaultState::kParam;
  constexpr StateParam dir = DirState::kParam;
  using enum ArgKind;
  // All three rows run on the main thread; only ai_share_set also needs the vault state.
  table.push_back({"ai_share_status", {dir}, {}, CommandRuns::Main, ai_share_status_command});
  table.push_back({"ai_share_set", {vault, dir}, {{"summary", Text}}, CommandRuns::Main, ai_share_set_command});
  table.push_back({"ai_share_clear", {dir}, {}, CommandRuns::Main, ai_share_clear_command});
}

}  // namespace tb
