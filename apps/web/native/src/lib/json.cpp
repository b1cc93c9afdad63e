/*
 * Reads JSON text into a Json value, with a nesting limit and optional rejection of repeated keys,
 * using a parser callback that stops the parse on either fault. It also writes compact JSON text
 * and names a value's type for error messages.
 */
#include "lib/json.h"

#include <set>
#include <vector>

namespace tb {

Result<Json> read_json(std::string_view text, JsonReadOptions options) {
  bool duplicate = false;
  bool too_deep = false;
  std::string duplicate_key;
  // One key set per open object, innermost last, so the same key may appear in sibling or nested
  // objects.
  std::vector<std::set<std::string>> open;
  auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) -> bool {
    // Example: with max_depth 2, any event at depth 3 sets `too_deep` and stops the parse.
    if (depth >= 0 && static_cast<std::size_t>(depth) > options.max_depth) {
      too_deep = true;
      return false;
    }
    // With duplicate rejection off, only the depth limit applies.
    if (!options.reject_duplicate_keys) return true;
    switch (event) {
      case Json::parse_event_t::object_start: open.emplace_back(); break;
      case Json::parse_event_t::object_end:
        if (!open.empty()) open.pop_back();
        break;
      case Json::parse_event_t::key:
        // The key is checked against the innermost open object's set only.
        if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second) {
          duplicate = true;
          duplicate_key = parsed.get<std::string>();
          return false;
        }
        break;
      default: break;
    }
    return true;
  };
  try {
    Json value = Json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/true,
                             /*ignore_comments=*/false);
    // A callback that refused an element leaves a discarded value behind.
    if (duplicate) return fail(AppError::data("duplicate key `" + duplicate_key + "`"));
    if (too_deep) return fail(AppError::data("nesting deeper than " + std::to_string(options.max_depth) + " levels"));
    if (value.is_discarded()) return fail(AppError::data("the value could not be read"));
    return value;
  } catch (const Json::exception& e) {
    // The flags are checked in the catch too, since a fault may already be recorded when a later
    // exception is thrown.
    if (duplicate) return fail(AppError::data("duplicate key `" + duplicate_key + "`"));
    if (too_deep) return fail(AppError::data("nesting deeper than " + std::to_string(options.max_depth) + " levels"));
    return fail(json_error(e));
  }
}

std::string to_json_text(const Json& value) {
  // Indent -1 gives compact output. ensure_ascii false keeps non-ASCII as UTF-8, and invalid UTF-8
  // is replaced with U+FFFD instead of throwing.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string to_json_text(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string json_type_phrase(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    // Covers the remaining value types, such as binary and discarded.
    default: return "an unreadable value";
  }
}

}  // namespace tb
