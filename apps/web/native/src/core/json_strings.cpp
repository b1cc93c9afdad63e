// JSON strings at the byte level: where one ends and what its escapes stand for.

#include "core/json_strings.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tb::json_strings {

namespace {

// Bytes inside a string that need a closer look: the quote, the backslash, control characters
// and the start of a multi-byte sequence.
constexpr std::array<bool, 256> kStringStops = [] {
  std::array<bool, 256> stops{};
  for (std::size_t c = 0; c < 0x20; ++c) stops[c] = true;
  stops['"'] = true;
  stops['\\'] = true;
  for (std::size_t c = 0x80; c < 0x100; ++c) stops[c] = true;
  return stops;
}();

}  // namespace

const unsigned char* next_stop(const unsigned char* s, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (end - s >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    // Compared as signed bytes, 0x80 and up are below 0x20 too, so multi-byte sequences stop.
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                 _mm_cmplt_epi8(bytes, space));
    if (int mask = _mm_movemask_epi8(stops); mask != 0) return s + __builtin_ctz(static_cast<unsigned>(mask));
    s += 16;
  }
#endif
  while (s < end && !kStringStops[*s]) ++s;
  return s;
}

int hex_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace tb::json_strings
