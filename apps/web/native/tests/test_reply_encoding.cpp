// The reply compression: the codings a page accepts, gzip itself, and the one reply road.

#include <gtest/gtest.h>

#include <glib.h>
#include <libdeflate.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/task_runner.h"
#include "shell/reply_encoding.h"
#include "support/cases.h"

namespace tb {
namespace {

struct AcceptCase {
  std::string label;
  std::string header;
  bool gzip;
};

class AcceptsGzip : public ::testing::TestWithParam<AcceptCase> {};

// A coding matches only as a whole name, ignoring case, surrounding blanks and ";q=" parameters
// within a comma list. "gzipped" and "gzi" do not count.
TEST_P(AcceptsGzip, ReadsTheCodingsNamed) { EXPECT_EQ(accepts_gzip(GetParam().header), GetParam().gzip); }

INSTANTIATE_TEST_SUITE_P(Headers, AcceptsGzip,
                         ::testing::Values(AcceptCase{"Alone", "gzip", true}, AcceptCase{"UpperCase", "GZIP", true},
                                           AcceptCase{"InAListWithBlanks", "br , gzip ;q=1, deflate", true},
                                           AcceptCase{"Empty", "", false}, AcceptCase{"Other", "deflate", false},
                                           AcceptCase{"ALongerName", "gzipped", false},
                                           AcceptCase{"APrefixOfIt", "gzi", false}),
                         test::LabelOf{});

// Decompresses into a buffer of exactly the expected size, expects LIBDEFLATE_SUCCESS, then trims
// the buffer to the bytes actually written.
std::string gunzip(const std::string& packed, std::size_t size) {
  std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  std::string out(size, '\0');
  std::size_t written = 0;
  EXPECT_EQ(
      libdeflate_gzip_decompress(decompressor.get(), packed.data(), packed.size(), out.data(), out.size(), &written),
      LIBDEFLATE_SUCCESS);
  out.resize(written);
  return out;
}

// Covers empty text, a tiny reply and about 20000 records with non-ASCII text. Each must
// round-trip byte for byte.
TEST(GzipText, OpensToTheSameBytesAndCrossesSmaller) {
  std::string records = "R[";
  for (int i = 0; i < 20000; ++i) {
    records += (i > 0 ? "," : "") + std::string(R"({"id":"t)") + std::to_string(i) +
               R"(","merchant":"Caf\u00e9 \"Zo\u00eb\" — 日本","amount":-)" + std::to_string(i % 977) + "}";
  }
  records += "]";
  for (const std::string& text : {std::string(), std::string("R[]"), records}) {
    auto packed = gzip_text(text);
    ASSERT_TRUE(packed);
    EXPECT_EQ(gunzip(*packed, text.size()), text);
    // The member's trailer holds the text's length: the page's stream checks it.
    ASSERT_GE(packed->size(), 18u);
    // A gzip member ends with the input length mod 2^32, little-endian, so this byte is the
    // length's low byte. The 18-byte minimum is the 10-byte header plus the 8-byte trailer.
    EXPECT_EQ(static_cast<unsigned char>((*packed)[packed->size() - 4]), text.size() & 0xff);
  }
  // The repetitive records must shrink more than fivefold.
  EXPECT_LT(gzip_text(records)->size() * 5, records.size());
}

struct DeliveryCase {
  std::string label;
  bool gzip;
  std::size_t size;
  bool packed;  // arrives as gzip
};

class CompressingDelivery : public ::testing::TestWithParam<DeliveryCase> {
 protected:
  // A single worker thread, on which compression may run off the calling thread.
  WorkerPool pool_{1};
};

// What both the window's scheme and the browser test host send: the page gets gzip only when it
// asked and the reply is large; what it unpacks is the tagged text byte for byte.
TEST_P(CompressingDelivery, PacksOnlyLargeRepliesToAPageThatAsked) {
  const DeliveryCase& c = GetParam();
  // 2 + (size - 3) + 1 bytes, so the tagged text is exactly c.size long.
  std::string tagged = "R\"" + std::string(c.size - 3, 'x') + "\"";
  std::optional<std::pair<std::string, std::string>> sent;
  // Records the bytes and coding passed to the callback; a null coding becomes an empty string.
  DeliverFn deliver = compressing_delivery(c.gzip, pool_, [&](std::string bytes, const char* coding) {
    sent.emplace(std::move(bytes), coding != nullptr ? coding : "");
  });
  deliver(tagged);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The reply can arrive through the GLib default main context, so the loop pumps it for up to 10
  // seconds until the callback fires.
  while (!sent && std::chrono::steady_clock::now() < until) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(sent);
  if (c.packed) {
    EXPECT_EQ(sent->second, kGzipCoding);
    EXPECT_LT(sent->first.size(), tagged.size());
    EXPECT_EQ(gunzip(sent->first, tagged.size()), tagged);
  } else {
    EXPECT_EQ(sent->second, "");
    EXPECT_EQ(sent->first, tagged);
  }
}

// The exact threshold is packed when the page asked. One byte less is sent as is, and so is a
// reply four times the threshold when the page did not ask.
INSTANTIATE_TEST_SUITE_P(Replies, CompressingDelivery,
                         ::testing::Values(DeliveryCase{"LargeToAPageThatAsked", true, kCompressedReplyMinBytes, true},
                                           DeliveryCase{"JustBelowTheSize", true, kCompressedReplyMinBytes - 1, false},
                                           DeliveryCase{"LargeToAPageThatDidNotAsk", false,
                                                        kCompressedReplyMinBytes * 4, false}),
                         test::LabelOf{});

}  // namespace
}  // namespace tb
