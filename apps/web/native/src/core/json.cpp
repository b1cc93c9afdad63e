// JSON reading (with duplicate keys refused where asked) and writing.

#include "core/json.h"

#include <optional>
#include <string>
#include <vector>

namespace tb {

namespace {

// Builds the value from the parser's events, refusing a key given twice in one object and
// nesting past the limit as it goes. The parser itself keeps no recursion, so neither the
// reading nor the refusal of a deep text can exhaust the stack.
class StrictBuilder {
 public:
  StrictBuilder(Json& root, const JsonReadOptions& options) : root_(root), options_(options) {}

  bool null() { return place(nullptr) != nullptr; }
  bool boolean(bool value) { return place(value) != nullptr; }
  bool number_integer(Json::number_integer_t value) { return place(value) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t value) { return place(value) != nullptr; }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return place(value) != nullptr; }
  bool string(Json::string_t& value) { return place(std::move(value)) != nullptr; }
  bool binary(Json::binary_t& value) { return place(std::move(value)) != nullptr; }

  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& name) {
    auto& object = open_.back()->get_ref<Json::object_t&>();
    auto [slot, inserted] = object.try_emplace(std::move(name));  // `name` stays intact when present
    if (!inserted && options_.reject_duplicate_keys) {
      error_ = AppError::data("duplicate key `" + name + "`");
      return false;
    }
    pending_ = &slot->second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    if (!error_) error_ = json_error(error);
    return false;
  }

  std::optional<AppError>& error() { return error_; }

 private:
  template <class V>
  Json* place(V&& value) {
    if (open_.empty()) {
      root_ = Json(std::forward<V>(value));
      return &root_;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      auto& array = container.get_ref<Json::array_t&>();
      array.emplace_back(std::forward<V>(value));
      return &array.back();
    }
    *pending_ = Json(std::forward<V>(value));
    return pending_;
  }

  bool open(Json::value_t type) {
    if (open_.size() >= options_.max_depth) {
      error_ = AppError::data("nesting deeper than " + std::to_string(options_.max_depth) + " levels");
      return false;
    }
    open_.push_back(place(type));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  const JsonReadOptions& options_;
  std::vector<Json*> open_;  // the containers being filled, innermost last
  Json* pending_ = nullptr;  // the object member whose value comes next
  std::optional<AppError> error_;
};

}  // namespace

namespace {

bool parse_into(Json& value, std::string_view text, const JsonReadOptions& options, std::optional<AppError>& error) {
  StrictBuilder builder(value, options);
  bool read = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json,
                              /*strict=*/true, /*ignore_comments=*/false);
  if (read && !builder.error()) return true;
  error = builder.error() ? std::move(*builder.error()) : AppError::data("the value could not be read");
  return false;
}

// The parser's lexer takes a NUL byte for the end of the input (as at the end of a C string), so
// a value followed by white space and a NUL reads whatever comes after. Anywhere inside a value a
// NUL is refused already, so after a read the first NUL can only follow the value: it is then
// reported as the trailing byte it is, with the parser's own wording and position, by reading
// again with that byte turned into another control character that the lexer refuses.
AppError trailing_nul_error(std::string_view text, std::size_t at, const JsonReadOptions& options) {
  std::string marked(text);
  marked[at] = '\x01';
  Json ignored;
  std::optional<AppError> error;
  if (parse_into(ignored, marked, options, error)) return AppError::data("a NUL byte follows the value");
  std::string message = error->text();
  if (auto shown = message.find("<U+0001>"); shown != std::string::npos) message.replace(shown, 8, "<U+0000>");
  return AppError::data(std::move(message));
}

}  // namespace

Result<Json> read_json(std::string_view text, JsonReadOptions options) {
  Json value;
  std::optional<AppError> error;
  if (!parse_into(value, text, options, error)) return fail(std::move(*error));
  if (auto nul = text.find('\0'); nul != std::string_view::npos) return fail(trailing_nul_error(text, nul, options));
  return value;
}

std::string to_json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string to_json_text(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string json_type_phrase(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unreadable value";
  }
}

}  // namespace tb
