// Unicode helpers over UTF-8 text: checking, trimming, lower-casing and counting characters.

#include "core/text.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace tb {

namespace {

// Decodes the scalar value at `i` (valid UTF-8 assumed) and advances `i`.
UChar32 next_char(std::string_view text, std::size_t& i) noexcept {
  UChar32 c = 0;
  auto length = static_cast<int32_t>(text.size());
  auto at = static_cast<int32_t>(i);
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), at, length, c);
  i = static_cast<std::size_t>(at);
  return c;
}

UChar32 previous_char(std::string_view text, std::size_t& end) noexcept {
  UChar32 c = 0;
  auto at = static_cast<int32_t>(end);
  U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), 0, at, c);
  end = static_cast<std::size_t>(at);
  return c;
}

constexpr char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool is_valid_utf8(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t size = utf8_char_size(text.substr(i));
    if (size == 0) return false;
    i += size;
  }
  return true;
}

std::size_t utf8_char_size(std::string_view text) noexcept {
  // No character takes more than four bytes, so ICU's 32-bit lengths never overflow here.
  auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), 4));
  int32_t at = 0;
  UChar32 c = 0;
  if (length == 0) return 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), at, length, c);
  return c < 0 ? 0 : static_cast<std::size_t>(at);
}

std::string_view trim_white_space(std::string_view text) noexcept {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!u_isUWhiteSpace(next_char(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t previous = end;
    if (!u_isUWhiteSpace(previous_char(text, previous))) break;
    end = previous;
  }
  return text.substr(begin, end - begin);
}

std::size_t count_chars(std::string_view text) noexcept {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

std::optional<std::string> lower_case(std::string_view text) {
  // Most texts are ASCII, and those need no tables at all.
  if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status),
                                                           &ucasemap_close);
  if (U_FAILURE(status)) return std::nullopt;
  // Lower-casing can grow a text (U+0130 takes three bytes for two), so a short room is retried
  // with the size ICU asks for.
  auto length = static_cast<int32_t>(text.size());
  std::string out(text.size() + 16, '\0');
  int32_t needed =
      ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(), length, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    out.assign(static_cast<std::size_t>(needed), '\0');
    needed = ucasemap_utf8ToLower(map.get(), out.data(), needed, text.data(), length, &status);
  }
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view lower_head) noexcept {
  if (text.size() < lower_head.size()) return false;
  for (std::size_t i = 0; i < lower_head.size(); ++i) {
    if (ascii_lower(text[i]) != lower_head[i]) return false;
  }
  return true;
}

}  // namespace tb
