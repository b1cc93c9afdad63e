#pragma once
// Unicode helpers over UTF-8 text. Characters are counted as Unicode scalar values.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

// The byte length of the well-formed UTF-8 character that `text` starts with, or 0 when it starts
// with an ill-formed or cut-off sequence (or is empty).
[[nodiscard]] std::size_t utf8_char_size(std::string_view text) noexcept;

// `text` without the characters of the White_Space property at both ends. `text` must be valid UTF-8.
[[nodiscard]] std::string_view trim_white_space(std::string_view text) noexcept;

// The number of Unicode scalar values in valid UTF-8 `text`.
[[nodiscard]] std::size_t count_chars(std::string_view text) noexcept;

// `text` (valid UTF-8) with every character lower-cased by the Unicode full mappings of the root
// locale, including the context-dependent final sigma; nothing when the case tables fail.
[[nodiscard]] std::optional<std::string> lower_case(std::string_view text);

// Whether `text` begins with `lower_head` (ASCII, lower case) when ASCII letters compare without
// regard to case.
[[nodiscard]] bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view lower_head) noexcept;

}  // namespace tb
