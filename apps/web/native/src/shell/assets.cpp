// Finding an embedded asset for a path, unpacking it, and the app scheme's answer with it.

#include "shell/assets.h"

#include <brotli/decode.h>

#include <array>

#include "core/json_strings.h"
#include "core/text.h"

namespace tb {

namespace {

// A linear scan with exact, case-sensitive comparison; with duplicate keys the first one in the
// table wins.
const EmbeddedAsset* lookup(const AssetTable& table, std::string_view key) {
  for (const auto& asset : table.assets) {
    if (asset.key == key) return &asset;
  }
  return nullptr;
}

constexpr std::string_view kHtml = "text/html; charset=utf-8";

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after the `%`: "%41" decodes to "A", while a trailing "%4" or "%zz" is
    // copied through unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = json_strings::hex_digit(static_cast<unsigned char>(text[i + 1]));
      int low = json_strings::hex_digit(static_cast<unsigned char>(text[i + 2]));
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view request_path) {
  std::string path = percent_decode(request_path);
  // Only one trailing slash goes: "/docs/" becomes "/docs", and "/" becomes empty and so
  // "/index.html".
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) path = "/index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');

  // For "/docs" the tries are "/docs", "/docs.html", "/docs/index.html" and then "/index.html", so
  // null comes back only when the table lacks "/index.html" too.
  if (const auto* asset = lookup(table, path)) return asset;
  if (const auto* asset = lookup(table, path + ".html")) return asset;
  if (const auto* asset = lookup(table, path + "/index.html")) return asset;
  return lookup(table, "/index.html");
}

std::string media_type_of(std::string_view key, std::string_view content) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kByExtension{{
      {".html", kHtml},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".png", "image/png"},
  }};
  // ends_with is case-sensitive, so a key ending in ".HTML" skips the table and is typed by its
  // content below.
  for (const auto& [extension, type] : kByExtension) {
    if (key.ends_with(extension)) return std::string(type);
  }
  // No known extension: look at how the content begins.
  std::size_t start = content.find_first_not_of(" \t\r\n");
  // Leading whitespace is skipped before sniffing; content that is empty or all whitespace leaves
  // head empty and ends as octet-stream.
  std::string_view head = start == std::string_view::npos ? std::string_view{} : content.substr(start);
  if (starts_with_ignoring_ascii_case(head, "<!doctype html") || starts_with_ignoring_ascii_case(head, "<html"))
    return std::string(kHtml);
  if (starts_with_ignoring_ascii_case(head, "<svg") ||
      (starts_with_ignoring_ascii_case(head, "<?xml") && content.find("<svg") != std::string_view::npos))
    return "image/svg+xml";
  if (!head.empty() && (head.front() == '{' || head.front() == '[')) return "application/json";
  return "application/octet-stream";
}

Result<std::string> decompress_asset(const EmbeddedAsset& asset) {
  // The buffer is sized to the recorded length up front, so a stream that decodes to more or fewer
  // bytes than asset.size is reported as a failure.
  std::string out(asset.size, '\0');
  std::size_t decoded = out.size();
  auto result = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) {
    return fail(AppError::data("the embedded asset " + std::string(asset.key) + " does not decompress"));
  }
  return out;
}

AssetAnswer serve_asset(const AssetTable& table, std::string_view request_path, std::string_view policy) {
  const EmbeddedAsset* asset = find_asset(table, request_path);
  if (asset == nullptr) {
    // The 404 text shows the decoded path, not the raw request text.
    return {404, "text/plain; charset=utf-8", "asset not found: " + percent_decode(request_path), std::nullopt};
  }
  auto body = decompress_asset(*asset);
  if (!body) return {500, "text/plain; charset=utf-8", body.error().text(), std::nullopt};

  AssetAnswer answer{200, media_type_of(asset->key, *body), std::move(*body), std::nullopt};
  // Only answers typed exactly as kHtml carry the policy, and that includes content sniffed as
  // HTML with no extension.
  if (answer.content_type == kHtml) answer.content_security_policy = std::string(policy);
  return answer;
}

}  // namespace tb
