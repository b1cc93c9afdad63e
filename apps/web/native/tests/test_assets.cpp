// The embedded assets: path fallbacks, media types, the security policy and the context build.

#include <gtest/gtest.h>

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <cstdint>
#include <deque>
#include <regex>
#include <string>
#include <vector>

#include "core/json.h"
#include "shell/app_config.h"
#include "shell/assets.h"
#include "support/cases.h"

namespace tb {
namespace {

// A small table of real brotli streams, shaped to reach every fallback.
class FixtureTable {
 public:
  // Compresses content at quality 5 into a buffer sized by BrotliEncoderMaxCompressedSize plus
  // slack. It then shrinks the buffer to the size the encoder wrote back through size. The row
  // records the uncompressed length so decompression can be checked against it.
  FixtureTable& add(std::string key, std::string content) {
    std::string compressed(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
    std::size_t size = compressed.size();
    EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                                      reinterpret_cast<const std::uint8_t*>(content.data()), &size,
                                      reinterpret_cast<std::uint8_t*>(compressed.data())));
    compressed.resize(size);
    keys_.push_back(std::move(key));
    streams_.push_back(std::move(compressed));
    // The row views the stored back elements of keys_ and streams_, not key or compressed, which
    // were moved from and are left empty.
    rows_.push_back(
        EmbeddedAsset{keys_.back(),
                      {reinterpret_cast<const std::uint8_t*>(streams_.back().data()), streams_.back().size()},
                      content.size()});
    return *this;
  }
  // The rows point into this fixture's deques, so the FixtureTable must outlive any table made
  // from it; the script-hash text is fixed.
  [[nodiscard]] AssetTable table() const { return {rows_, "'sha256-fixture'"}; }

 private:
  // push_back on a deque never moves existing elements, unlike a growing vector, so views held by
  // earlier rows stay valid as more rows are added.
  std::deque<std::string> keys_, streams_;  // stable addresses for the rows' views
  std::vector<EmbeddedAsset> rows_;
};

// Built once on first use as a function-local static. Its entries give each fallback a target: a
// root page, a .html sibling, a folder index, an exact script and a key containing a space.
const FixtureTable& site() {
  static const FixtureTable fixture = [] {
    FixtureTable t;
    t.add("/index.html", "<!doctype html><title>page</title>")
        .add("/about.html", "<!doctype html><title>about</title>")
        .add("/docs/index.html", "<!doctype html><title>docs</title>")
        .add("/app.js", "console.log(1)")
        .add("/a b.json", "{\"spaced\":true}");
    return t;
  }();
  return fixture;
}

struct FallbackCase {
  std::string label;
  std::string request;
  std::string served;
};

class AssetFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(AssetFallback, ServesTheAssetThePathNames) {
  const auto& c = GetParam();
  const EmbeddedAsset* asset = find_asset(site().table(), c.request);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->key, c.served);
}

// What the cases pin down: empty and "/" serve /index.html; one trailing slash is dropped but two
// are not; a bare path tries ".html" and then "/index.html" under it; percent escapes are decoded,
// while a broken one stays literal and so matches nothing; a missing leading slash is supplied;
// anything still unmatched gets /index.html.
INSTANTIATE_TEST_SUITE_P(
    Paths, AssetFallback,
    ::testing::Values(FallbackCase{"Root", "/", "/index.html"}, FallbackCase{"Empty", "", "/index.html"},
                      FallbackCase{"ExactKey", "/app.js", "/app.js"},
                      FallbackCase{"OneTrailingSlashRemoved", "/app.js/", "/app.js"},
                      FallbackCase{"TwoTrailingSlashesAreNotTheKey", "/app.js//", "/index.html"},
                      FallbackCase{"HtmlExtensionAdded", "/about", "/about.html"},
                      FallbackCase{"IndexUnderFolder", "/docs", "/docs/index.html"},
                      FallbackCase{"IndexUnderFolderWithSlash", "/docs/", "/docs/index.html"},
                      FallbackCase{"UnknownPathGetsThePage", "/settings", "/index.html"},
                      FallbackCase{"UnknownNestedPathGetsThePage", "/transactions/abc", "/index.html"},
                      FallbackCase{"PercentDecoded", "/%61pp.js", "/app.js"},
                      FallbackCase{"PercentDecodedBlank", "/a%20b.json", "/a b.json"},
                      FallbackCase{"BrokenEscapeStaysLiteral", "/app.js%2", "/index.html"},
                      FallbackCase{"NoLeadingSlash", "app.js", "/app.js"}),
    test::LabelOf());

// "/settings" matches no key, so it gets the page body with status 200 and the policy passed in.
// The script's answer leaves content_security_policy empty.
TEST(AssetServing, HtmlCarriesThePolicyAndOtherAnswersDoNot) {
  AssetTable table = site().table();
  AssetAnswer page = serve_asset(table, "/settings", "the policy");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(page.body, "<!doctype html><title>page</title>");
  EXPECT_EQ(page.content_security_policy, "the policy");

  AssetAnswer script = serve_asset(table, "/app.js", "the policy");
  EXPECT_EQ(script.body, "console.log(1)");
  EXPECT_FALSE(script.content_security_policy.has_value());
}

// With no /index.html in the table, the last fallback has nothing to serve. An unknown path
// becomes a 404 whose body names the decoded path, with "%20" shown as a space.
TEST(AssetServing, WithoutAPageAnUnknownPathIsA404) {
  FixtureTable bare;
  bare.add("/app.js", "x");
  AssetAnswer answer = serve_asset(bare.table(), "/missing%20file", "p");
  EXPECT_EQ(answer.status, 404);
  EXPECT_EQ(answer.body, "asset not found: /missing file");
}

// A row whose stream cannot be decompressed must produce a 500 answer, so that a damaged table
// yields an error response and nothing is thrown.
TEST(AssetServing, ACorruptStreamIsAnErrorAnswerNotACrash) {
  static const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0x00, 0x12};
  EmbeddedAsset rows[] = {{"/index.html", garbage, 100}};
  AssetAnswer answer = serve_asset(AssetTable{rows, ""}, "/", "p");
  EXPECT_EQ(answer.status, 500);
}

struct MediaCase {
  std::string label;
  std::string key;
  std::string content;
  std::string type;
};

class MediaType : public ::testing::TestWithParam<MediaCase> {};

// The key's extension decides first; the content is only sniffed for keys without a known
// extension. In the cases, leading whitespace before a doctype still counts as HTML, an XML prolog
// with svg counts as SVG, and a leading bracket counts as JSON; anything else is
// application/octet-stream.
TEST_P(MediaType, FromExtensionThenContent) {
  EXPECT_EQ(media_type_of(GetParam().key, GetParam().content), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MediaType,
    ::testing::Values(MediaCase{"Html", "/index.html", "", "text/html; charset=utf-8"},
                      MediaCase{"Script", "/assets/index-X.js", "", "text/javascript; charset=utf-8"},
                      MediaCase{"StyleSheet", "/assets/index-X.css", "", "text/css; charset=utf-8"},
                      MediaCase{"Svg", "/favicon.svg", "", "image/svg+xml"},
                      MediaCase{"Json", "/config.json", "", "application/json"},
                      MediaCase{"HtmlByContent", "/page", "  <!DOCTYPE html><p>", "text/html; charset=utf-8"},
                      MediaCase{"SvgByContent", "/mark", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
                      MediaCase{"JsonByContent", "/data", "[1]", "application/json"},
                      MediaCase{"Unknown", "/blob", "\x01\x02", "application/octet-stream"}),
    test::LabelOf());

// The hash text is spliced after 'self' in script-src only; every other directive is fixed text.
// connect-src also admits the ipc: scheme and the local bridge origin.
TEST(SecurityPolicy, HashesJoinScriptSrcBesideSelf) {
  EXPECT_EQ(content_security_policy("'sha256-abc='"),
            "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
            "script-src 'self' 'sha256-abc='; connect-src 'self' ipc: http://bridge.localhost; font-src 'self' data:");
}

TEST(AppContextBuild, RefusesATableWithoutThePage) {
  FixtureTable bare;
  bare.add("/app.js", "x");
  EXPECT_FALSE(build_context(bare.table()).has_value());
}

// The table compiled from the real page build.
std::string decompressed(std::string_view key) {
  for (const auto& asset : embedded_assets().assets) {
    if (asset.key == key) return decompress_asset(asset).value();
  }
  ADD_FAILURE() << "no embedded asset " << key;
  return {};
}

// The checks below assume exactly one script module and one style sheet under /assets/. With none
// this returns empty text; with several it returns the first one after recording the failure.
std::string only_key(std::string_view extension) {
  std::vector<std::string> keys;
  for (const auto& asset : embedded_assets().assets) {
    if (asset.key.starts_with("/assets/") && asset.key.ends_with(extension)) keys.emplace_back(asset.key);
  }
  EXPECT_EQ(keys.size(), 1u) << "script modules or style sheets: " << ::testing::PrintToString(keys);
  return keys.empty() ? std::string() : keys.front();
}

// A 32-byte SHA-256 digest base64-encodes to 44 characters, and EVP_EncodeBlock also writes a
// terminator, so a 64-byte buffer fits. The buffer is then trimmed to the length EVP_EncodeBlock
// returns and wrapped as 'sha256-…'.
std::string sha256_source(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  std::string encoded(64, '\0');
  encoded.resize(static_cast<std::size_t>(
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest, static_cast<int>(length))));
  return "'sha256-" + encoded + "'";
}

// The recorded script_hashes must equal the hash of the one built script. The policy served with
// the page must list that hash right after 'self' in script-src.
TEST(EmbeddedPage, PolicyAllowsExactlyTheEmbeddedScript) {
  std::string script = only_key(".js");
  auto context = build_context(embedded_assets());
  ASSERT_TRUE(context.has_value());
  std::string expected = sha256_source(decompressed(script));
  EXPECT_EQ(embedded_assets().script_hashes, expected);

  AssetAnswer page = serve_asset(embedded_assets(), "/", context->security_policy);
  ASSERT_TRUE(page.content_security_policy.has_value());
  EXPECT_NE(page.content_security_policy->find("script-src 'self' " + expected + ";"), std::string::npos);
}

TEST(EmbeddedPage, EveryAssetDecompressesToItsRecordedSize) {
  ASSERT_GE(embedded_assets().assets.size(), 5u);
  for (const auto& asset : embedded_assets().assets) {
    auto bytes = decompress_asset(asset);
    ASSERT_TRUE(bytes.has_value()) << asset.key;
    EXPECT_EQ(bytes->size(), asset.size) << asset.key;
  }
}

TEST(EmbeddedPage, ConfigJsonIsTheLocalAuthMode) {
  AssetAnswer answer = serve_asset(embedded_assets(), "/config.json", "p");
  EXPECT_EQ(answer.content_type, "application/json");
  EXPECT_FALSE(answer.content_security_policy.has_value());
  EXPECT_EQ(read_json(answer.body).value(), Json({{"authMode", "local"}}));
}

TEST(EmbeddedPage, FaviconIsTheMarkWithTheLagoonGradient) {
  AssetAnswer answer = serve_asset(embedded_assets(), "/favicon.svg", "p");
  EXPECT_EQ(answer.content_type, "image/svg+xml");
  for (const char* part : {"viewBox=\"0 0 32 32\"", "rx=\"9\"", "#45b7a1", "#036557", "r=\"8.2\""}) {
    EXPECT_NE(answer.body.find(part), std::string::npos) << part;
  }
}

// Each element is searched as exact text, so attribute order and quoting in the built page matter.
// The script and sheet names come from the table rather than from fixed text.
TEST(EmbeddedPage, HeadNamesTheEmbeddedScriptAndStyleSheet) {
  std::string page = decompressed("/index.html");
  std::string script = only_key(".js");
  std::string sheet = only_key(".css");
  const std::vector<std::string> expected = {
      R"(<html lang="en" data-theme="lagoon" data-mode="system">)",
      R"(<meta charset="UTF-8" />)",
      R"(<meta name="viewport" content="width=device-width, initial-scale=1" />)",
      R"(<meta name="color-scheme" content="light dark" />)",
      "<title>Tallybrook · See where your money goes</title>",
      R"(<meta name="description" content="Tallybrook links your bank and credit card accounts, sorts every transaction, finds subscriptions and forecasts next month's spending. Read-only, encrypted, and private by design." />)",
      R"(<link rel="icon" type="image/svg+xml" href="/favicon.svg" />)",
      R"(<meta name="theme-color" content="#079a85" />)",
      R"(<script type="module" crossorigin src=")" + script + R"("></script>)",
      R"(<link rel="stylesheet" crossorigin href=")" + sheet + R"(">)",
      R"(<div id="root"></div>)",
  };
  for (const auto& element : expected) EXPECT_NE(page.find(element), std::string::npos) << element;
  // The policy has no room for inline code: the page must carry none.
  EXPECT_FALSE(std::regex_search(page, std::regex("<script(?![^>]*\\ssrc=)[^>]*>")));
  EXPECT_EQ(page.find("<style"), std::string::npos);
}

}  // namespace
}  // namespace tb
