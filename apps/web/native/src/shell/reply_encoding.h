#pragma once
// A large reply made smaller for its way into the page: gzip, which the page opens again with
// its `DecompressionStream`, on a worker thread, so the main loop never waits for it.

#include <optional>
#include <string>
#include <string_view>

namespace tb {

// The request header by which the page says it can open a gzip reply, and the response header
// by which the bridge says it sent one.
inline constexpr const char* kReplyEncodingRequestHeader = "Tallybrook-Accept-Encoding";
inline constexpr const char* kReplyEncodingResponseHeader = "Tallybrook-Content-Encoding";
inline constexpr const char* kGzipCoding = "gzip";

// Replies below this size cross as they are: compressing them would gain nothing worth a hop.
inline constexpr std::size_t kCompressedReplyMinBytes = std::size_t{64} << 10;

// Whether a request header's value (a comma-separated list of codings) includes gzip.
[[nodiscard]] bool accepts_gzip(std::string_view header_value);

// The gzip form of `text` (one member, fastest level); none when it cannot be made.
[[nodiscard]] std::optional<std::string> gzip_text(std::string_view text);

}  // namespace tb
