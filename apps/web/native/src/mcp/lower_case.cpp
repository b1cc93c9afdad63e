#include "mcp/lower_case.h"

#include <unicode/ucasemap.h>

#include <memory>

namespace tb {

std::string lower_case(std::string_view text) {
  // Most filter and summary texts are ASCII, and those need no tables at all.
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }

  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status),
                                                           ucasemap_close);
  if (U_FAILURE(status)) return std::string(text);
  // Lower-casing can grow a text (U+0130 takes three bytes for two), so the size is asked first.
  std::string out(text.size() + 16, '\0');
  auto length = static_cast<int32_t>(text.size());
  int32_t needed =
      ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(), length, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    out.assign(static_cast<std::size_t>(needed), '\0');
    needed = ucasemap_utf8ToLower(map.get(), out.data(), needed, text.data(), length, &status);
  }
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

}  // namespace tb
