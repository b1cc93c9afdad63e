// A call's records read from their JSON text straight into what the store keeps of each.

#include "core/record_batch.h"

#include <utility>

#include "core/one_pass_json.h"

namespace tb {

// Reads a call's arguments with the one-pass reader, the records straight into the batch.
class RecordBatchReader {
 public:
  // Records go straight into the batch as they are read, while the other members are only checked
  // and kept as spans of `text`, parsed with read_json once the whole object is accepted.
  static std::optional<ArgsWithRecords> read(std::string_view text, std::string_view records_key) {
    OnePassJsonReader reader(text);
    ArgsWithRecords result;
    std::vector<std::pair<std::string, std::string_view>> others;  // key, value as written
    bool have_records = false;
    bool done = reader.members([&](std::string key) {
      if (key == records_key) {
        // The guard is needed because members calls take before it checks for repeated keys, which
        // it does only after the whole object.
        if (have_records || !reader.peek('[')) return false;
        have_records = true;
        // Room for the rest of the input plus an eighth, as each record's id is copied after its
        // text: 800 bytes left reserve 900.
        result.records.bytes_.reserve(reader.remaining() + reader.remaining() / 8);
        return records(reader, result.records);
      }
      std::string_view written;
      if (!reader.skip_value(written)) return false;
      others.emplace_back(std::move(key), written);
      return true;
    });
    if (!done || !have_records) return std::nullopt;
    for (auto& [key, member] : others) {
      // Any other member the general reader refuses makes the whole read give none.
      auto value = read_json(member);
      if (!value) return std::nullopt;
      result.others[key] = std::move(*value);
    }
    return result;
  }

 private:
  // The records array: each element straight into the batch, with the id of an object.
  static bool records(OnePassJsonReader& reader, RecordBatch& batch) {
    return reader.elements([&] {
      // text_at marks where this record's stored text begins in bytes_; its size and the id are
      // filled in once record has written it.
      RecordBatch::Entry entry{batch.bytes_.size(), 0, 0, 0, false};
      if (!reader.record(batch.bytes_, entry.has_id)) return false;
      entry.text_size = batch.bytes_.size() - entry.text_at;
      if (entry.has_id) {
        entry.id_at = batch.bytes_.size();
        entry.id_size = reader.id().size();
        // The id is copied into bytes_ because the reader clears id_ at its next object record.
        batch.bytes_.append(reader.id());
      }
      batch.entries_.push_back(entry);
      return true;
    });
  }
};

RecordBatch::Record RecordBatch::operator[](std::size_t index) const {
  const Entry& entry = entries_[index];
  std::string_view bytes = bytes_;
  // The spans point into bytes_, so they hold only until the batch is changed: add appends and may
  // move it.
  Record record{bytes.substr(entry.text_at, entry.text_size), std::nullopt};
  if (entry.has_id) record.id = bytes.substr(entry.id_at, entry.id_size);
  return record;
}

void RecordBatch::add(const Json& value) {
  Entry entry{bytes_.size(), 0, 0, 0, false};
  bytes_.append(to_json_text(value));
  entry.text_size = bytes_.size() - entry.text_at;
  if (value.is_object()) {
    auto id = value.find("id");
    if (id != value.end() && id->is_string()) {
      const auto& text = id->get_ref<const std::string&>();
      entry.id_at = bytes_.size();
      entry.id_size = text.size();
      entry.has_id = true;
      bytes_.append(text);
    }
  }
  entries_.push_back(entry);
}

RecordBatch record_batch_of(const Json& array) {
  RecordBatch batch;
  if (!array.is_array()) return batch;
  for (const Json& value : array) batch.add(value);
  return batch;
}

std::optional<ArgsWithRecords> read_args_with_records(std::string_view text, std::string_view records_key) {
  return RecordBatchReader::read(text, records_key);
}

}  // namespace tb
