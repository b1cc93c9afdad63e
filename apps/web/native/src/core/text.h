#pragma once
// Unicode helpers over UTF-8 text. Characters are counted as Unicode scalar values.

#include <cstddef>
#include <string_view>

namespace tb {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

// `text` without the characters of the White_Space property at both ends. `text` must be valid UTF-8.
[[nodiscard]] std::string_view trim_white_space(std::string_view text) noexcept;

// The number of Unicode scalar values in valid UTF-8 `text`.
[[nodiscard]] std::size_t count_chars(std::string_view text) noexcept;

}  // namespace tb
