#pragma once
// JSON strings at the byte level, for the one-pass record reader: finding the bytes a string must
// look at, reading hexadecimal digits, and writing a string the way the JSON writer
// (`to_json_text`) does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tb::json_strings {

// The first byte from `s` on that is a quote, a backslash, a control character or the start of
// a multi-byte sequence, or `end`.
[[nodiscard]] const unsigned char* next_stop(const unsigned char* s, const unsigned char* end);

// The value of a hexadecimal digit, or -1.
[[nodiscard]] int hex_digit(unsigned char c);

// Appends a code point as UTF-8.
void append_utf8(std::string& out, std::uint32_t code);

// A string as the JSON writer puts it: the quote, the backslash and control characters escaped
// (short forms where JSON has them, else \u00xx), everything else as it is.
void append_quoted(std::string& out, std::string_view text);

// The bytes of a string in the writer's own form (see `append_quoted`), quotes included.
void append_unquoted(std::string& out, std::string_view quoted);

}  // namespace tb::json_strings
