#pragma once
// Folder lookups shared by both run modes.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/result.h"
#include "core/state_registry.h"

namespace tb {

inline constexpr const char* kAppIdentifier = "com.vornhelm.tallybrook";

// The application data folder (state parameter `dir`).
struct DirState {
  static constexpr StateParam kParam{"dir"};
  std::filesystem::path path;
};

// Where the folder lookups read the process environment and the user database; tests swap it.
struct SystemLookup {
  std::function<std::optional<std::string>(const char* name)> getenv;
  std::function<std::optional<std::string>()> user_database_home;
};

// The real environment and user database of this process.
[[nodiscard]] const SystemLookup& process_lookup();

// The home folder: HOME when set and not empty, else the user database's home directory.
[[nodiscard]] std::optional<std::filesystem::path> home_folder(const SystemLookup& lookup = process_lookup());

// The application data folder: $XDG_DATA_HOME/<id> when XDG_DATA_HOME is absolute, else
// <home>/.local/share/<id>. Neither created nor examined here.
[[nodiscard]] std::optional<std::filesystem::path> app_data_folder(const SystemLookup& lookup = process_lookup());

// The home folder's Downloads folder.
[[nodiscard]] std::optional<std::filesystem::path> downloads_folder(const SystemLookup& lookup = process_lookup());

// The Downloads folder for the commands: Io "unknown path" when there is no home folder.
[[nodiscard]] Result<std::filesystem::path> find_downloads_folder();

}  // namespace tb
