// The user's relay address: checking and normalising what was typed.

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "bank/relay_client.h"
#include "core/text.h"

namespace tb {

namespace {

constexpr std::size_t kMaxRelayUrlBytes = 300;

bool has_white_space(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  int32_t at = 0;
  while (at < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) return true;
  }
  return false;
}

// Plain HTTP only to this machine: the host must end right there or go on with a port or a path.
bool is_loopback_http(std::string_view url) {
  for (std::string_view base : {std::string_view("http://127.0.0.1"), std::string_view("http://localhost")}) {
    if (!url.starts_with(base)) continue;
    if (url.size() == base.size()) return true;
    char next = url[base.size()];
    if (next == ':' || next == '/') return true;
  }
  return false;
}

}  // namespace

Result<std::string> normalize_relay_url(std::string_view text) {
  const AppError refused = AppError::invalid("Enter the relay's https:// address");
  if (!is_valid_utf8(text)) return fail(refused);
  std::string_view url = trim_white_space(text);
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  if (url.size() > kMaxRelayUrlBytes || has_white_space(url)) return fail(refused);
  if (!url.starts_with("https://") && !is_loopback_http(url)) return fail(refused);
  return std::string(url);
}

}  // namespace tb
