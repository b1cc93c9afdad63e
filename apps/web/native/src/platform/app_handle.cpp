// The application handle that the shell registers for the commands that need it.

#include "platform/app_handle.h"

namespace tb {

AppHandle& app_handle(StateRegistry& registry) {
  auto handle = registry.get<AppHandle>();
  if (!handle) {
    handle = std::make_shared<AppHandle>();
    registry.put(handle);
  }
  return *handle;
}

const AppHandle& app_handle(const CommandInput& input) {
  static const AppHandle none;
  const AppHandle* handle = input.find_state<AppHandle>();
  return handle != nullptr ? *handle : none;
}

}  // namespace tb
