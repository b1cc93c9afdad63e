#pragma once
// JSON written in its stored form, byte for byte as `to_json_text` writes a parsed value:
// compact, strings escaped the writer's way, the members of every object in ascending byte
// order of their keys. The one-pass reader writes what it reads through these.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tb::stored_json {

// A string: the quote, the backslash and control characters escaped (short forms where JSON has
// them, else \u00xx), everything else as it is. `plain` when the text holds none of those (a
// string read without escapes), which is then written as it is.
void append_string(std::string& out, std::string_view text, bool plain = false);

// The text of a string in the stored form (see `append_string`), its quotes included.
void append_unquoted(std::string& out, std::string_view quoted);

// One member of an object: its key as text (`plain` as for `append_string`) and its value
// already in the stored form.
struct Member {
  std::string_view key;
  std::string_view value;
  bool plain_key;
};

// An object of `members` in the order `order` gives (indexes into `members`, by ascending key).
void append_object(std::string& out, std::span<const Member> members, std::span<const std::uint32_t> order);

}  // namespace tb::stored_json
