// Finding the home, application data and Downloads folders.

#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tb {

namespace {

std::optional<std::string> env_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Asks the user database for the real user's entry. The buffer starts at the sysconf hint, or
// 16384 bytes when there is none, and doubles on ERANGE until it reaches 1 MiB: 16384 doubles six
// times to 1048576, and a further ERANGE then returns none.
std::optional<std::string> passwd_home() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (true) {
    int rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != 0 || found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
    return std::string(found->pw_dir);
  }
}

}  // namespace

// Built once on first use and shared by every caller; it binds env_value and passwd_home to the
// running process.
const SystemLookup& process_lookup() {
  static const SystemLookup lookup{env_value, passwd_home};
  return lookup;
}

std::optional<std::filesystem::path> home_folder(const SystemLookup& lookup) {
  // An empty HOME counts as unset and falls through to the user database.
  if (auto home = lookup.getenv("HOME"); home && !home->empty()) return std::filesystem::path(*home);
  if (auto home = lookup.user_database_home(); home && !home->empty()) return std::filesystem::path(*home);
  return std::nullopt;
}

std::optional<std::filesystem::path> app_data_folder(const SystemLookup& lookup) {
  // A relative value such as "data" is ignored, and the path is built from the home folder
  // instead.
  if (auto xdg = lookup.getenv("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    return std::filesystem::path(*xdg) / kAppIdentifier;
  }
  auto home = home_folder(lookup);
  if (!home) return std::nullopt;
  return *home / ".local" / "share" / kAppIdentifier;
}

std::optional<std::filesystem::path> downloads_folder(const SystemLookup& lookup) {
  auto home = home_folder(lookup);
  if (!home) return std::nullopt;
  return *home / "Downloads";
}

Result<std::filesystem::path> find_downloads_folder() {
  auto folder = downloads_folder();
  if (!folder) return fail(AppError::io("unknown path"));
  return *folder;
}

}  // namespace tb
