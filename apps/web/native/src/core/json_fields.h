#pragma once
// One reader for the fields of a JSON object, with the faults the commands word their errors from.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_error.h"
#include "core/json.h"

namespace tb {

// What was wrong with a field that had to be there with one type.
struct FieldFault {
  enum class Kind { Missing, WrongType };
  Kind kind;
  std::string key;
  std::string found;     // the phrase of the value found (`json_type_phrase`), for WrongType
  std::string expected;  // "a string", "a sequence", ...
  // "invalid type: <found>, expected <expected>" (WrongType only).
  [[nodiscard]] std::string type_text() const;
};

template <class T>
using FieldResult = std::expected<T, FieldFault>;

// The fields of `value`; a value that is not an object has none. `value` must outlive the reader.
class JsonFields {
 public:
  explicit JsonFields(const Json& value) : value_(value) {}

  // The field, or nothing when it is absent.
  [[nodiscard]] const Json* find(std::string_view key) const;

  // Strict reads: the field or what was wrong with it.
  [[nodiscard]] FieldResult<std::string> text(std::string_view key) const;
  // Absent or null is none; any other type than a string is wrong.
  [[nodiscard]] FieldResult<std::optional<std::string>> optional_text(std::string_view key) const;
  // Absent is none; present, it must be a string (null too is wrong).
  [[nodiscard]] FieldResult<std::optional<std::string>> text_if_present(std::string_view key) const;
  [[nodiscard]] FieldResult<const Json*> array(std::string_view key) const;

  // Lenient reads for answers of outside services: the value when it has the type, else none.
  [[nodiscard]] std::optional<std::string> text_if_any(std::string_view key) const;
  [[nodiscard]] const Json* array_if_any(std::string_view key) const;
  [[nodiscard]] const Json* object_if_any(std::string_view key) const;
  [[nodiscard]] std::optional<bool> boolean_if_any(std::string_view key) const;
  [[nodiscard]] std::optional<double> number_if_any(std::string_view key) const;
  // A JSON integer that is not negative.
  [[nodiscard]] std::optional<std::uint64_t> count_if_any(std::string_view key) const;

 private:
  const Json& value_;
};

// The Data error of a stored record's field: "missing field `key`", or
// "invalid type: <found>, expected <expected> for `key`".
[[nodiscard]] AppError field_data_error(const FieldFault& fault);

}  // namespace tb
