// Compressing large replies for the page: which codings it accepts, gzip, and the reply road.

#include "shell/reply_encoding.h"

#include <libdeflate.h>

#include <memory>
#include <utility>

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

DeliverFn compressing_delivery(bool gzip, TaskRunner& workers, SendReplyFn send) {
  return [gzip, &workers, send = std::move(send)](std::string tagged) {
    if (!gzip || tagged.size() < kCompressedReplyMinBytes) {
      send(std::move(tagged), nullptr);
      return;
    }
    workers.post([send, tagged = std::move(tagged)]() mutable {
      std::optional<std::string> packed = gzip_text(tagged);
      if (packed) tagged = std::string();  // the plain text goes before the packed one is sent
      post_to_main_loop([send, tagged = std::move(tagged), packed = std::move(packed)]() mutable {
        if (packed) {
          send(std::move(*packed), kGzipCoding);
        } else {
          send(std::move(tagged), nullptr);
        }
      });
    });
  };
}

}  // namespace tb
