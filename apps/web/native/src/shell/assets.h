#pragma once
// The embedded web assets and how the app scheme answers a request from them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tb {

// One embedded file: its request path and its brotli-compressed bytes.
struct EmbeddedAsset {
  std::string_view key;                      // the path the page asks for, such as "/index.html"
  std::span<const std::uint8_t> compressed;  // brotli stream of the file
  std::size_t size = 0;                      // the file's decompressed length
};

// The table of embedded files and the script hashes for `script-src`.
struct AssetTable {
  std::span<const EmbeddedAsset> assets;
  std::string_view script_hashes;  // "'sha256-…'" of the script module, added to every page
};

// The table compiled into this executable from the built page.
[[nodiscard]] const AssetTable& embedded_assets();

// Decodes %XX escapes; a `%` not followed by two hex digits stays as it is.
[[nodiscard]] std::string percent_decode(std::string_view text);

// The asset that answers a request path: the decoded path with one trailing `/` removed, then
// that path plus ".html", plus "/index.html", then "/index.html"; null when none exists.
[[nodiscard]] const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view request_path);

// The media type for an asset, from its key's extension and then its content.
[[nodiscard]] std::string media_type_of(std::string_view key, std::string_view content);

// The asset's decompressed bytes.
[[nodiscard]] Result<std::string> decompress_asset(const EmbeddedAsset& asset);

// One answer of the app scheme.
struct AssetAnswer {
  int status = 200;
  std::string content_type;
  std::string body;
  std::optional<std::string> content_security_policy;  // set on HTML answers
};

// Answers a request path from the table; `policy` is the page's security policy with hashes.
[[nodiscard]] AssetAnswer serve_asset(const AssetTable& table, std::string_view request_path, std::string_view policy);

}  // namespace tb
