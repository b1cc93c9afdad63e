#pragma once
// The window bridge's message {"name": text, "args": text}, read in one pass.

#include <optional>
#include <string>
#include <string_view>

namespace tb {

// A message's two texts (args absent when the key is missing).
struct NamedCall {
  std::string name;
  std::optional<std::string> args;
};

// None when the message is not of that form or needs the general reader (`read_json`).
[[nodiscard]] std::optional<NamedCall> read_named_call(std::string_view message);

}  // namespace tb
