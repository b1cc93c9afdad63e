// Reading the fields of a JSON object, and the wording of what was wrong with one.

#include "core/json_fields.h"

namespace tb {

namespace {

// Builds a WrongType fault from the value actually found; for a number under `id` where a string
// was expected, `type_text` gives "invalid type: a number, expected a string".
FieldFault wrong_type(std::string_view key, const Json& found, const char* expected) {
  return FieldFault{FieldFault::Kind::WrongType, std::string(key), json_type_phrase(found), expected};
}

// Leaves `found` and `expected` empty, so `type_text` is not meant for this kind.
FieldFault missing(std::string_view key) { return FieldFault{FieldFault::Kind::Missing, std::string(key), {}, {}}; }

}  // namespace

std::string FieldFault::type_text() const { return "invalid type: " + found + ", expected " + expected; }

// A value that is not an object yields no field here, so every read below reports Missing or none
// for it instead of failing on the lookup.
const Json* JsonFields::find(std::string_view key) const {
  if (!value_.is_object()) return nullptr;
  auto found = value_.find(key);
  return found == value_.end() ? nullptr : &*found;
}

// Absent is Missing, while a present null is WrongType with the phrase "null".
FieldResult<std::string> JsonFields::text(std::string_view key) const {
  const Json* found = find(key);
  if (found == nullptr) return std::unexpected(missing(key));
  if (!found->is_string()) return std::unexpected(wrong_type(key, *found, "a string"));
  return found->get<std::string>();
}

// Unlike `text_if_present`, a null here counts as absent.
FieldResult<std::optional<std::string>> JsonFields::optional_text(std::string_view key) const {
  const Json* found = find(key);
  if (found == nullptr || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) return std::unexpected(wrong_type(key, *found, "a string"));
  return std::optional<std::string>(found->get<std::string>());
}

FieldResult<std::optional<std::string>> JsonFields::text_if_present(std::string_view key) const {
  const Json* found = find(key);
  if (found == nullptr) return std::optional<std::string>();
  if (!found->is_string()) return std::unexpected(wrong_type(key, *found, "a string"));
  return std::optional<std::string>(found->get<std::string>());
}

// Returns a pointer into `value_`, valid only while that value lives and is unchanged.
FieldResult<const Json*> JsonFields::array(std::string_view key) const {
  const Json* found = find(key);
  if (found == nullptr) return std::unexpected(missing(key));
  if (!found->is_array()) return std::unexpected(wrong_type(key, *found, "a sequence"));
  return found;
}

// Lenient: a field of the wrong type is treated the same as an absent one.
std::optional<std::string> JsonFields::text_if_any(std::string_view key) const {
  const Json* found = find(key);
  if (found == nullptr || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

const Json* JsonFields::array_if_any(std::string_view key) const {
  const Json* found = find(key);
  return found != nullptr && found->is_array() ? found : nullptr;
}

const Json* JsonFields::object_if_any(std::string_view key) const {
  const Json* found = find(key);
  return found != nullptr && found->is_object() ? found : nullptr;
}

std::optional<bool> JsonFields::boolean_if_any(std::string_view key) const {
  const Json* found = find(key);
  if (found == nullptr || !found->is_boolean()) return std::nullopt;
  return found->get<bool>();
}

std::optional<double> JsonFields::number_if_any(std::string_view key) const {
  const Json* found = find(key);
  if (found == nullptr || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

// Unsigned values pass as they are; a signed integer passes only when not negative (3 gives 3, -1
// gives none); floats such as 3.0 give none.
std::optional<std::uint64_t> JsonFields::count_if_any(std::string_view key) const {
  const Json* found = find(key);
  if (found == nullptr) return std::nullopt;
  if (found->is_number_unsigned()) return found->get<std::uint64_t>();
  if (found->is_number_integer() && found->get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(found->get<std::int64_t>());
  }
  return std::nullopt;
}

// For key `amount` holding a number where a string was expected: "invalid type: a number, expected
// a string for `amount`".
AppError field_data_error(const FieldFault& fault) {
  if (fault.kind == FieldFault::Kind::Missing) return AppError::data("missing field `" + fault.key + "`");
  return AppError::data(fault.type_text() + " for `" + fault.key + "`");
}

}  // namespace tb
