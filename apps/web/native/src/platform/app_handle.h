#pragma once
// What the shell itself hands to the commands that need it (not part of the call's JSON): the
// URL opener and the way to the user's Downloads folder.

#include <filesystem>
#include <functional>
#include <memory>

#include "core/dispatcher.h"
#include "core/result.h"
#include "core/state_registry.h"

namespace tb {

class UrlOpener;

struct AppHandle {
  static constexpr StateParam kParam{"app"};
  std::shared_ptr<UrlOpener> url_opener;
  // The user's Downloads folder.
  std::function<Result<std::filesystem::path>()> downloads_folder;
};

// The registry's handle, registering an empty one when there is none yet.
[[nodiscard]] AppHandle& app_handle(StateRegistry& registry);

// The handle a command was given; an empty one when the shell registered none.
[[nodiscard]] const AppHandle& app_handle(const CommandInput& input);

}  // namespace tb
