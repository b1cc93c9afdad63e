#pragma once
// JSON reading and writing shared by every subsystem.
//
// `nlohmann::json` keeps object keys in a std::map, so everything built with it is written with
// its keys in ascending byte order at every depth; fixed records use `nlohmann::ordered_json`
// to keep their declared order.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tb {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

struct JsonReadOptions {
  // A key given twice in one object makes the text unreadable.
  bool reject_duplicate_keys = true;
  // Deeper nesting than this is refused instead of risking the stack on write or destruction.
  std::size_t max_depth = 512;
};

// Reads one JSON value that fills the whole text (only white space may follow it).
// Failures are Data errors with the reader's reason.
[[nodiscard]] Result<Json> read_json(std::string_view text, JsonReadOptions options = {});

// Compact JSON text. Invalid UTF-8 inside strings is replaced by U+FFFD rather than thrown.
[[nodiscard]] std::string to_json_text(const Json& value);
[[nodiscard]] std::string to_json_text(const OrderedJson& value);

// A short name of a JSON value's type, for refusal texts ("null", "a number", ...).
[[nodiscard]] std::string json_type_phrase(const Json& value);

}  // namespace tb
