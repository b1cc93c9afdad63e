// Exporting a report: a new file in the Downloads folder, and the `export_save` command.

#include "vault/export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_modes.h"
#include "platform/files.h"
#include "vault/store.h"

namespace tb {

namespace {

// Only ASCII letters, digits, space, hyphen, dot and underscore survive; every other byte,
// including slashes and each byte of a multi-byte UTF-8 character, is dropped, so the name cannot
// reach another folder. Example: "a/b:c.md" becomes "abc.md".
bool kept_in_file_name(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '.' || c == '_';
}

// Exactly the six ASCII white-space characters, with no dependence on the locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim_ascii(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::string kept;
  kept.reserve(name.size());
  for (char c : name) {
    if (kept_in_file_name(static_cast<unsigned char>(c))) kept.push_back(c);
  }
  return kept;
}

Result<std::filesystem::path> save_new_file(const std::filesystem::path& folder, std::string_view name,
                                            std::string_view content) {
  std::string clean = sanitize_file_name(name);
  // The last dot splits the name, so "a.b.csv" has stem "a.b" and extension "csv"; the comparison
  // below is case-sensitive, so "X.MD" is refused.
  auto dot = clean.rfind('.');
  if (dot == std::string::npos) return fail(AppError::invalid("The file needs an extension."));
  std::string extension = clean.substr(dot + 1);
  std::string_view stem = trim_ascii(std::string_view(clean).substr(0, dot));
  while (!stem.empty() && stem.front() == '.') stem.remove_prefix(1);
  if ((extension != "md" && extension != "json" && extension != "csv") || trim_ascii(stem).empty()) {
    return fail(AppError::invalid("Save as .md, .json or .csv."));
  }

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(io_error(ec));

  // Tries "stem.ext", then "stem (2).ext" up to "stem (999).ext"; an existing name moves on to the
  // next number, any other open error stops the search.
  for (int n = 1; n <= 999; ++n) {
    std::string file_name(stem);
    if (n > 1) file_name += " (" + std::to_string(n) + ")";
    file_name += "." + extension;
    std::filesystem::path path = folder / file_name;
    // O_EXCL makes the existence test and the creation one step, and never follows a link
    // planted at the name.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(io_error_from_errno(errno));
    }
    // The window keeps its own files private; this one is the user's, under the user's own mask.
    (void)::fchmod(fd, 0666 & ~user_file_mode_mask());
    Result<void> written = write_all(fd, content);
    // The descriptor is closed before a write error is returned, so it never stays open; a partly
    // written file is left in place.
    int closed = ::close(fd);
    if (!written) return fail(std::move(written.error()));
    // A close interrupted by a signal is not counted as a failure.
    if (closed != 0 && errno != EINTR) return fail(io_error_from_errno(errno));
    // The returned path is the name actually used, including any " (n)" suffix.
    return path;
  }
  return fail(AppError::invalid("Too many files with that name."));
}

Result<std::string> export_save(VaultState& vault, const AppHandle& app, std::string_view name,
                                std::string_view content) {
  if (auto unlocked = require_unlocked(vault); !unlocked) return fail(std::move(unlocked.error()));
  // A missing folder lookup gives the same kind of message as one that fails.
  if (!app.downloads_folder) return fail(AppError::invalid("Couldn't find your Downloads folder: unknown path"));
  auto folder = app.downloads_folder();
  if (!folder) {
    return fail(AppError::invalid("Couldn't find your Downloads folder: " + app_error_message(folder.error())));
  }
  auto saved = save_new_file(*folder, name, content);
  if (!saved) return fail(std::move(saved.error()));
  return saved->string();
}

Result<JsonText> export_save_command(const CommandInput& input) {
  auto path = export_save(input.state<VaultState>(), app_handle(input), input.text("name"), input.text("content"));
  if (!path) return fail(std::move(path.error()));
  // The answer is the saved file's path as a JSON string.
  return json_result(Json(*path));
}

}  // namespace tb
