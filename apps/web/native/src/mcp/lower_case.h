#pragma once
// Full Unicode lower-casing for the assistant tools' text filters.

#include <string>
#include <string_view>

namespace tb {

// `text` (valid UTF-8) with every character lower-cased by the Unicode full mappings, including
// the context-dependent final sigma.
[[nodiscard]] std::string lower_case(std::string_view text);

}  // namespace tb
