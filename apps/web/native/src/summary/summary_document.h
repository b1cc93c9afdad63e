#pragma once
// The shared summary, parsed fast enough to be read afresh on every assistant call.
//
// A summary can be 8 MiB; building a full `Json` tree of it (and freeing it again) costs far
// more than the assistant may wait, so the text is parsed into a compact read-only document and
// only the parts a caller asks for are copied out as `Json`.
//
// What reads: exactly what `read_json` reads (with repeated keys allowed, the last one counting),
// so that a summary the app accepted is always readable here.

#include <simdjson.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace tb {

// One value inside a parsed summary; valid until its reader reads or parses again.
class SummaryValue {
 public:
  explicit SummaryValue(simdjson::dom::element element) : element_(element) {}

  [[nodiscard]] bool is_object() const;
  [[nodiscard]] bool is_array() const;
  // The member `key` of an object (the last one when a key is repeated); nothing for a missing
  // key or a value that is not an object.
  [[nodiscard]] std::optional<SummaryValue> member(std::string_view key) const;
  // The text of a string value.
  [[nodiscard]] std::optional<std::string_view> as_string() const;
  // Any JSON number as a double.
  [[nodiscard]] std::optional<double> as_number() const;

  // Calls `visit(SummaryValue)` for each element of an array in order, until it returns false.
  // Values that are not arrays have no elements.
  template <class Visit>
  void for_each_element(Visit&& visit) const {
    simdjson::dom::array array;
    if (element_.get_array().get(array) != simdjson::SUCCESS) return;
    for (simdjson::dom::element item : array) {
      if (!visit(SummaryValue(item))) return;
    }
  }

  // A `Json` copy of this value and everything inside it.
  [[nodiscard]] Json to_json() const;

 private:
  simdjson::dom::element element_;
};

// The summary file's name in the application data folder.
inline constexpr const char* kSummaryFileName = "ai-summary.json";

// Reads and parses summaries; keeps its buffers from one read to the next so that a large
// summary does not pay for fresh memory on every call. Not for use by two threads at once.
class SummaryReader {
 public:
  // Parses one JSON value filling `text` (white space around it allowed). The failure is the
  // JSON reader's description of the problem, with its line and column.
  [[nodiscard]] Result<SummaryValue> parse(std::string_view text);

  // Reads `ai-summary.json` in `folder` afresh and parses it. Nothing when the file is missing,
  // cannot be read, or is not one JSON value.
  [[nodiscard]] std::optional<SummaryValue> read_summary(const std::filesystem::path& folder);

 private:
  [[nodiscard]] Result<SummaryValue> parse_loaded();

  simdjson::dom::parser parser_;
  // The text being parsed, with the parser's padding in its spare capacity. Kept between reads
  // so that its memory is not faulted in afresh for every call.
  std::string text_;
};

}  // namespace tb
