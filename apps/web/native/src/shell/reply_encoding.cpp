#include "shell/reply_encoding.h"

#include <libdeflate.h>

#include <memory>

#include "core/text.h"

namespace tb {

bool accepts_gzip(std::string_view header_value) {
  while (!header_value.empty()) {
    std::size_t comma = header_value.find(',');
    std::string_view coding = header_value.substr(0, comma);
    // A parameter such as ";q=1" is not ours to weigh: the coding's name is what counts.
    coding = coding.substr(0, coding.find(';'));
    while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
    while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
    if (coding.size() == std::string_view(kGzipCoding).size() && starts_with_ignoring_ascii_case(coding, kGzipCoding))
      return true;
    if (comma == std::string_view::npos) break;
    header_value.remove_prefix(comma + 1);
  }
  return false;
}

std::optional<std::string> gzip_text(std::string_view text) {
  // Level 1: the reply is made once per read, and it must cost less than the bytes it saves.
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(1), libdeflate_free_compressor);
  if (!compressor) return std::nullopt;
  std::string out(libdeflate_gzip_compress_bound(compressor.get(), text.size()), '\0');
  std::size_t written = libdeflate_gzip_compress(compressor.get(), text.data(), text.size(), out.data(), out.size());
  if (written == 0) return std::nullopt;
  out.resize(written);
  return out;
}

}  // namespace tb
