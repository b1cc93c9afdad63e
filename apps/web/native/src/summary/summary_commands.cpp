#include "summary/summary_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/utf8.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "summary/summary_document.h"
#include "vault/store.h"

namespace tb {

namespace {

constexpr const char* kTempFileName = "ai-summary.json.tmp";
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
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      out.append("\xEF\xBF\xBD");
    } else {
      out.append(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
  }
  return out;
}

// Writes all of `text` to `fd`, retrying interrupted and partial writes; the errno on failure.
int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int flush_to_disk(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Steps 6 to 10 of storing: the temporary file, written whole, flushed and renamed over the
// summary. The previous summary stays untouched on any failure; the temporary file may stay.
Result<void> replace_summary_file(const std::filesystem::path& folder, std::string_view text) {
  std::filesystem::path temp = folder / kTempFileName;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(io_error_from_errno(errno));
  // A temporary file left by someone else keeps its old mode through open(); the summary must
  // not. Setting a mode is best effort.
  (void)::fchmod(fd, 0600);
  int err = write_all(fd, text);
  if (err == 0) err = flush_to_disk(fd);
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0) return fail(io_error_from_errno(err));
  if (::rename(temp.c_str(), (folder / kSummaryFileName).c_str()) != 0) return fail(io_error_from_errno(errno));
  return {};
}

}  // namespace

OrderedJson to_ordered_json(const AiShareStatus& status) {
  OrderedJson object = OrderedJson::object();
  object["enabled"] = status.enabled;
  object["updatedAt"] = status.updated_at ? OrderedJson(*status.updated_at) : OrderedJson(nullptr);
  object["options"] = OrderedJson(status.options);
  object["command"] = status.command;
  return object;
}

std::string running_executable_text() {
  std::vector<char> buffer(4096);
  while (true) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "tallybrook";
    if (static_cast<std::size_t>(n) < buffer.size()) {
      return utf8_lossy(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    if (buffer.size() >= (1u << 20)) return "tallybrook";
    buffer.resize(buffer.size() * 2);
  }
}

AiShareStatus share_status(const std::filesystem::path& app_dir) {
  AiShareStatus status;
  struct stat info {};
  if (::stat((app_dir / kSummaryFileName).c_str(), &info) == 0 && info.st_mtim.tv_sec >= 0) {
    status.enabled = true;
    status.updated_at = static_cast<std::uint64_t>(info.st_mtim.tv_sec);
  }
  SummaryReader reader;
  if (auto summary = reader.read_summary(app_dir)) {
    if (auto options = summary->member("options")) status.options = options->to_json();
  }
  status.command = running_executable_text();
  return status;
}

Result<void> remove_summary_file(const std::filesystem::path& app_dir) {
  if (::unlink((app_dir / kSummaryFileName).c_str()) != 0 && errno != ENOENT) return fail(io_error_from_errno(errno));
  return {};
}

Result<OrderedJson> store_shared_summary(const DirState& dir, std::string_view summary) {
  if (summary.size() > kMaxSummaryBytes) return fail(AppError::invalid("The summary is too large to share."));

  {
    SummaryReader reader;
    auto parsed = reader.parse(summary);
    if (!parsed) return fail(std::move(parsed.error()));
    std::optional<SummaryValue> kind = parsed->member("kind");
    std::optional<std::string_view> kind_text = kind ? kind->as_string() : std::nullopt;
    if (kind_text != kSummaryKind) return fail(AppError::invalid("That isn't a Tallybrook summary."));
  }

  std::error_code ec;
  std::filesystem::create_directories(dir.path, ec);
  if (ec) return fail(io_error(ec));
  if (auto written = replace_summary_file(dir.path, summary); !written) return fail(std::move(written.error()));
  return to_ordered_json(share_status(dir.path));
}

Result<JsonText> ai_share_status_command(const CommandInput& input) {
  return json_result(to_ordered_json(share_status(input.dir().path)));
}

Result<JsonText> ai_share_set_command(const CommandInput& input) {
  if (auto unlocked = require_unlocked(input.vault()); !unlocked) return fail(std::move(unlocked.error()));
  auto status = store_shared_summary(input.dir(), input.text("summary"));
  if (!status) return fail(std::move(status.error()));
  return json_result(*status);
}

Result<JsonText> ai_share_clear_command(const CommandInput& input) {
  if (auto removed = remove_summary_file(input.dir().path); !removed) return fail(std::move(removed.error()));
  return json_result(to_ordered_json(share_status(input.dir().path)));
}

void add_summary_commands(CommandTable& table) {
  using enum StateParam;
  using enum ArgKind;
  table.push_back({"ai_share_status", {Dir}, {}, CommandRuns::Main, ai_share_status_command});
  table.push_back({"ai_share_set", {Vault, Dir}, {{"summary", Text}}, CommandRuns::Main, ai_share_set_command});
  table.push_back({"ai_share_clear", {Dir}, {}, CommandRuns::Main, ai_share_clear_command});
}

}  // namespace tb
