// The assistant server's fixed prompt and its text.

#include "mcp/prompt.h"

#include <string_view>

#include "core/json_fields.h"

namespace tb {

namespace {

// get_prompt compares against this name exactly and case-sensitively.
constexpr std::string_view kName = "reduce_expenses";
constexpr std::string_view kTitle = "Find ways to spend less";
constexpr std::string_view kDescription = "Review the Tallybrook summary and suggest a plan to lower monthly spending.";
constexpr std::string_view kMessage =
    "Review my Tallybrook spending summary (use the tallybrook tools) and suggest a plan to lower my monthly spending: "
    "subscriptions or bills I could cancel, downgrade or negotiate, categories where I spend more than is typical, and "
    "cheaper alternatives or better deals. Estimate how much each change would save per month, and ask me questions "
    "where you need more context.";

}  // namespace

// The list always holds this single prompt.
Json prompt_list() {
  return Json{{"prompts", Json::array({Json{{"name", kName}, {"title", kTitle}, {"description", kDescription}}})}};
}

std::optional<Json> get_prompt(const Json& params) {
  // An absent or non-text name compares unequal as well, so it also yields nothing.
  if (JsonFields(params).text_if_any("name") != kName) return std::nullopt;
  Json message{{"role", "user"}, {"content", Json{{"type", "text"}, {"text", kMessage}}}};
  // The answer's description is the short title, and its messages hold the one user request.
  return Json{{"description", kTitle}, {"messages", Json::array({std::move(message)})}};
}

}  // namespace tb
