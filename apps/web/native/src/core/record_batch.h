#pragma once
// Records of one call read straight from their JSON text to what the store keeps of each: the
// record's stored text (compact, the keys of every object in ascending byte order, exactly as
// `to_json_text` writes the parsed value) and its `id`. The fast read of a call's arguments
// gives none whenever the one-pass reader (core/one_pass_json.h) leaves the text to `read_json`.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace tb {

class RecordBatch {
 public:
  // One record: its stored text, and its `id` when the record is an object whose `id` is a text.
  struct Record {
    std::string_view text;
    std::optional<std::string_view> id;
  };

  [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
  [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }
  [[nodiscard]] Record operator[](std::size_t index) const;

  // Adds a parsed value, written with `to_json_text`.
  void add(const Json& value);

 private:
  friend class RecordBatchReader;
  struct Entry {
    std::size_t text_at;
    std::size_t text_size;
    std::size_t id_at;
    std::size_t id_size;
    bool has_id;
  };
  std::string bytes_;  // every record's text, each followed by its unescaped id
  std::vector<Entry> entries_;
};

// The batch of a JSON array's elements (an empty batch for any other value).
[[nodiscard]] RecordBatch record_batch_of(const Json& array);

// A call's arguments: the member holding the records already read into a batch, the other
// members as values.
struct ArgsWithRecords {
  Json others = Json::object();
  RecordBatch records;
};

// Reads the arguments object of a call in one pass, the member `records_key` straight into a
// batch. None when the text is anything but an object holding `records_key` as an array, or
// holds what only the general reader judges.
[[nodiscard]] std::optional<ArgsWithRecords> read_args_with_records(std::string_view text,
                                                                    std::string_view records_key);

}  // namespace tb
