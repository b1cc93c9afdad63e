#pragma once
// The assistant server's one fixed prompt.

#include <optional>

#include "core/json.h"

namespace tb {

// The `prompts/list` answer.
[[nodiscard]] Json prompt_list();

// The `prompts/get` answer for `params` as received; nothing when they name no known prompt.
[[nodiscard]] std::optional<Json> get_prompt(const Json& params);

}  // namespace tb
