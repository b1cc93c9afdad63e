#pragma once
// JSON strings at the byte level, for the one-pass reader: finding the bytes a string must look
// at, and reading hexadecimal digits. Writing them is core/stored_json.h.

#include <cstddef>

namespace tb::json_strings {

// The first byte from `s` on that is a quote, a backslash, a control character or the start of
// a multi-byte sequence, or `end`.
[[nodiscard]] const unsigned char* next_stop(const unsigned char* s, const unsigned char* end);

// The value of a hexadecimal digit, or -1.
[[nodiscard]] int hex_digit(unsigned char c);

}  // namespace tb::json_strings
