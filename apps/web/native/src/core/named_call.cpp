// Reading the window bridge's message {"name", "args"} in one pass.

#include "core/named_call.h"

#include <utility>

#include "core/one_pass_json.h"

namespace tb {

std::optional<NamedCall> read_named_call(std::string_view message) {
  OnePassJsonReader reader(message);
  std::optional<std::string> name;
  std::optional<std::string> args;
  bool done = reader.members([&](const std::string& key) {
    if (key == "name" || key == "args") {
      // A name or args that is not a string makes the whole read give none instead of being
      // skipped.
      if (!reader.peek('"')) return false;
      std::string text;
      if (!reader.text(text)) return false;
      (key == "name" ? name : args) = std::move(text);
      return true;
    }
    return reader.skip_value();
  });
  // Args may be missing; a missing name, or a refusal by members (bad text, a repeated key, bytes
  // after the object), gives none.
  if (!done || !name) return std::nullopt;
  return NamedCall{std::move(*name), std::move(args)};
}

}  // namespace tb
