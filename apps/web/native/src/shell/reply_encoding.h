#pragma once
// A large reply made smaller for its way into the page: gzip, which the page opens again with
// its `DecompressionStream`, on a worker thread, so the main loop never waits for it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/task_runner.h"
#include "shell/bridge.h"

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

// Takes a reply's bytes on the main loop: the tagged text itself (`coding` null), or its form in
// `coding`, to be named in `kReplyEncodingResponseHeader`.
using SendReplyFn = std::function<void(std::string bytes, const char* coding)>;

// The one road of replies into a page that asked for gzip (`gzip`) or not: a reply of at least
// `kCompressedReplyMinBytes` to a page that asked is compressed on one of `workers` and then sent
// from the main loop; a smaller one, or one that cannot be compressed, is sent as it is. Both the
// window's app scheme and the browser test host answer through it. `workers` must outlive the
// replies.
[[nodiscard]] DeliverFn compressing_delivery(bool gzip, TaskRunner& workers, SendReplyFn send);

}  // namespace tb
