// Reading the shared summary file fast into the values the assistant's tools answer from.

#include "summary/summary_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace tb {

namespace {

using simdjson::dom::element_type;

// Room for the parser's padding behind the text, without a copy when there is enough already.
void reserve_padding(std::string& text, std::size_t size) {
  if (text.capacity() < size + simdjson::SIMDJSON_PADDING) text.reserve(size + simdjson::SIMDJSON_PADDING);
}

// Reads a whole file into `out`; false on any failure.
bool read_file(const std::filesystem::path& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) reserve_padding(out, static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  bool ok = true;
  while (true) {
    ssize_t n = read_some(fd, chunk, sizeof chunk);
    if (n > 0) {
      out.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    ok = n == 0;
    break;
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool SummaryValue::is_object() const { return element_.type() == element_type::OBJECT; }

bool SummaryValue::is_array() const { return element_.type() == element_type::ARRAY; }

std::optional<SummaryValue> SummaryValue::member(std::string_view key) const {
  simdjson::dom::object object;
  if (element_.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
  std::optional<SummaryValue> found;
  for (const simdjson::dom::key_value_pair& field : object) {
    if (field.key == key) found = SummaryValue(field.value);
  }
  return found;
}

std::optional<std::string_view> SummaryValue::as_string() const {
  std::string_view text;
  if (element_.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
  return text;
}

std::optional<double> SummaryValue::as_number() const {
  switch (element_.type()) {
    case element_type::INT64: return static_cast<double>(element_.get_int64().value_unsafe());
    case element_type::UINT64: return static_cast<double>(element_.get_uint64().value_unsafe());
    case element_type::DOUBLE: return element_.get_double().value_unsafe();
    default: return std::nullopt;
  }
}

Json SummaryValue::to_json() const {
  switch (element_.type()) {
    case element_type::OBJECT: {
      Json object = Json::object();
      auto& members = object.get_ref<Json::object_t&>();
      for (const simdjson::dom::key_value_pair& field : simdjson::dom::object(element_)) {
        members.insert_or_assign(std::string(field.key), SummaryValue(field.value).to_json());
      }
      return object;
    }
    case element_type::ARRAY: {
      Json array = Json::array();
      auto& items = array.get_ref<Json::array_t&>();
      for (simdjson::dom::element item : simdjson::dom::array(element_)) items.push_back(SummaryValue(item).to_json());
      return array;
    }
    case element_type::STRING: return Json(std::string(element_.get_string().value_unsafe()));
    case element_type::INT64: {
      // The JSON reader keeps non-negative integers unsigned; so do we.
      std::int64_t value = element_.get_int64().value_unsafe();
      if (value >= 0) return Json(static_cast<std::uint64_t>(value));
      return Json(value);
    }
    case element_type::UINT64: return Json(element_.get_uint64().value_unsafe());
    case element_type::DOUBLE: return Json(element_.get_double().value_unsafe());
    case element_type::BOOL: return Json(element_.get_bool().value_unsafe());
    case element_type::NULL_VALUE: return Json(nullptr);
  }
  return Json(nullptr);
}

Result<SummaryValue> SummaryReader::parse(std::string_view text) {
  reserve_padding(text_, text.size());
  text_.assign(text);
  return parse_loaded();
}

std::optional<SummaryValue> SummaryReader::read_summary(const std::filesystem::path& folder) {
  if (!read_file(folder / kSummaryFileName, text_)) return std::nullopt;
  reserve_padding(text_, text_.size());
  auto parsed = parse_loaded();
  if (!parsed) return std::nullopt;
  return *parsed;
}

Result<SummaryValue> SummaryReader::parse_loaded() {
  // The parser's own depth limit (1024) lies beyond that of `read_json`, so every text that the
  // JSON reader takes can be parsed here, directly or through the fallback.
  simdjson::dom::element root;
  if (parser_.parse(text_).get(root) == simdjson::SUCCESS) return SummaryValue(root);

  // The fast parser refuses a few texts that the JSON reader takes (integers past 64 bits,
  // a byte order mark); the reader decides, and its own compact form is parsed instead.
  JsonReadOptions options;
  options.reject_duplicate_keys = false;
  auto value = read_json(std::string_view(text_.data(), text_.size()), options);
  if (!value) return fail(std::move(value.error()));
  std::string compact = to_json_text(*value);
  reserve_padding(text_, compact.size());
  text_.assign(compact);
  auto again = parser_.parse(text_);
  if (again.get(root) != simdjson::SUCCESS) return fail(AppError::data(simdjson::error_message(again.error())));
  return SummaryValue(root);
}

}  // namespace tb
