#include "core/one_pass_json.h"

namespace tb {

std::optional<std::string> compact_json_text(std::string_view text) { return OnePassJsonReader(text).compact(); }

}  // namespace tb
