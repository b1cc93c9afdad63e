// The assistant server's tools: one table row each, with its schema and its answer from the summary.

#include "mcp/tools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fields.h"
#include "core/text.h"
#include "summary/summary_document.h"

namespace tb {

namespace {

// `text` lower-cased for comparing with a filter; as it stands should the case tables fail.
std::string lowered_text(std::string_view text) { return lower_case(text).value_or(std::string(text)); }

// Given for every tool call when the summary file can't be read, before the tool name is even
// checked.
constexpr std::string_view kNotSharing =
    "Tallybrook isn't sharing a summary with AI assistants. Ask the user to open Tallybrook, go to Settings \u203a "
    "AI assistants and turn on \"Let AI assistants read your summary\".";

// MCP tool content is an array of blocks. Here it is always one text block.
Json text_content(std::string text) { return Json::array({Json{{"type", "text"}, {"text", std::move(text)}}}); }

// isError marks a failure inside a successful JSON-RPC answer, so the assistant sees the message
// rather than a protocol error.
Json tool_error(std::string message) { return Json{{"content", text_content(std::move(message))}, {"isError", true}}; }

Json not_shared(std::string_view what) {
  return tool_error("The user didn't share " + std::string(what) +
                    ". They can include it in Tallybrook \u203a Settings \u203a AI assistants.");
}

// The same object travels twice: as indented text for clients that read only content, and as
// structuredContent. With the replace handler, invalid UTF-8 in a string is replaced rather than
// making dump throw.
Json tool_result(Json result) {
  std::string text = result.dump(2, ' ', false, Json::error_handler_t::replace);
  return Json{{"content", text_content(std::move(text))}, {"structuredContent", std::move(result)}};
}

// additionalProperties false tells clients not to send unknown arguments. The annotations mark
// every tool as read-only and idempotent.
Json definition(std::string_view name, std::string_view title, std::string_view description, Json properties) {
  return Json{
      {"name", name},
      {"title", title},
      {"description", description},
      {"inputSchema", Json{{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}}},
      {"annotations",
       Json{{"readOnlyHint", true}, {"destructiveHint", false}, {"idempotentHint", true}, {"openWorldHint", false}}},
  };
}

Json text_schema(std::optional<std::string_view> description = std::nullopt) {
  Json schema{{"type", "string"}};
  if (description) schema["description"] = *description;
  return schema;
}

// The schema advertises the range 1..maximum, and limit_argument clamps to the same range anyway.
Json limit_schema(int maximum, std::string_view description) {
  return Json{{"type", "integer"}, {"minimum", 1}, {"maximum", maximum}, {"description", description}};
}

// A copy of the summary's `key`, or null.
Json field(const SummaryValue& summary, std::string_view key) {
  auto value = summary.member(key);
  return value ? value->to_json() : Json(nullptr);
}

// A copy of the summary's `key` when it is an array, else an empty array.
Json array_field(const SummaryValue& summary, std::string_view key) {
  auto value = summary.member(key);
  return value && value->is_array() ? value->to_json() : Json::array();
}

// A text argument lower-cased; nothing when absent, not a string, or empty.
std::optional<std::string> filter_argument(const Json& arguments, const char* name) {
  // The filter is lower-cased once here, so each entry needs only its own side lower-cased when
  // compared.
  auto text = JsonFields(arguments).text_if_any(name);
  if (!text) return std::nullopt;
  std::string lowered = lowered_text(*text);
  // An empty filter counts as no filter, so "group": "" lists every category.
  if (lowered.empty()) return std::nullopt;
  return lowered;
}

// `limit` when it is a JSON integer that is not negative, within 1..cap; else the default.
std::uint64_t limit_argument(const Json& arguments, std::uint64_t cap, std::uint64_t fallback) {
  auto value = JsonFields(arguments).count_if_any("limit");
  if (!value) return fallback;
  // Out-of-range limits are clamped, not refused: 0 becomes 1, and 1000 under a cap of 500 becomes
  // 500.
  return *value < 1 ? 1 : (*value > cap ? cap : *value);
}

std::string text_argument(const Json& arguments, const char* name, std::string_view fallback) {
  return JsonFields(arguments).text_if_any(name).value_or(std::string(fallback));
}

// Whether the member `key` of `entry` is a string equal to `filter` once lower-cased.
bool text_matches(const SummaryValue& entry, std::string_view key, const std::string& filter) {
  auto value = entry.member(key);
  auto text = value ? value->as_string() : std::nullopt;
  // The match is exact after lower-casing both sides, so "essentials" matches "Essentials" but not
  // "Essentials+". A non-string member never matches.
  return text && lowered_text(*text) == filter;
}

// A number rounded to whole multiples of 1/scale, halves away from zero; null when not finite.
Json rounded(double value, double scale) {
  // The rounding is std::round on the scaled value. For example, 4.125 at scale 100 gives 412.5,
  // which rounds to 413 and yields 4.13. An infinite or NaN sum becomes null.
  double result = std::round(value * scale) / scale;
  return std::isfinite(result) ? Json(result) : Json(nullptr);
}

// Takes no arguments. Each summary part is copied as it is, and a missing one is null. The
// summary's options and removed parts are renamed to shared and removedForPrivacy.
Json get_overview(const SummaryValue& summary, const Json& /*arguments*/) {
  return Json{{"period", field(summary, "period")},
              {"overview", field(summary, "overview")},
              {"uncategorized", field(summary, "uncategorized")},
              {"shared", field(summary, "options")},
              {"removedForPrivacy", field(summary, "removed")}};
}

// Returning true keeps for_each_element visiting every category. A summary with no categories
// gives an empty list.
Json spending_by_category(const SummaryValue& summary, const Json& arguments) {
  auto group = filter_argument(arguments, "group");
  Json categories = Json::array();
  if (auto source = summary.member("categories")) {
    source->for_each_element([&](const SummaryValue& entry) {
      if (!group || text_matches(entry, "group", *group)) categories.push_back(entry.to_json());
      return true;
    });
  }
  return Json{{"period", field(summary, "period")}, {"categories", std::move(categories)}};
}

Json list_subscriptions(const SummaryValue& summary, const Json& /*arguments*/) {
  // The total counts only entries whose monthlyCost is a number. Every entry is still listed,
  // whatever its cost.
  double sum = 0;
  if (auto source = summary.member("subscriptions")) {
    source->for_each_element([&](const SummaryValue& entry) {
      auto cost = entry.member("monthlyCost");
      if (auto number = cost ? cost->as_number() : std::nullopt) sum += *number;
      return true;
    });
  }
  return Json{{"subscriptions", array_field(summary, "subscriptions")},
              {"totalPerMonth", rounded(sum, 100)},
              {"totalPerYear", rounded(sum * 12, 1)},
              {"bills", array_field(summary, "bills")}};
}

Json get_forecast(const SummaryValue& summary, const Json& /*arguments*/) {
  Json this_month(nullptr);
  // thisMonth is taken from inside overview. It stays null when the summary has no overview.
  if (auto overview = summary.member("overview")) this_month = field(*overview, "thisMonth");
  return Json{{"forecast", field(summary, "forecast")}, {"thisMonth", std::move(this_month)}};
}

Json list_accounts(const SummaryValue& summary, const Json& /*arguments*/) {
  return Json{{"accounts", array_field(summary, "accounts")}};
}

Json top_merchants(const SummaryValue& summary, const Json& arguments) {
  auto category = filter_argument(arguments, "category");
  // The default is 20 merchants and the cap is 100.
  std::uint64_t limit = limit_argument(arguments, 100, 20);
  Json merchants = Json::array();
  if (auto source = summary.member("merchants")) {
    source->for_each_element([&](const SummaryValue& entry) {
      if (!category || text_matches(entry, "category", *category)) merchants.push_back(entry.to_json());
      // Returning false once the list reaches the limit stops the walk early. The first matches in
      // the summary's own order are kept.
      return merchants.size() < limit;
    });
  }
  return Json{{"period", field(summary, "period")}, {"merchants", std::move(merchants)}};
}

Json search_transactions(const SummaryValue& summary, const Json& arguments) {
  // Dates are compared as text. Because YYYY-MM-DD is fixed-width, string order is date order. The
  // empty default sorts below every date.
  std::string from = text_argument(arguments, "from", "");
  std::string to = text_argument(arguments, "to", "9999");
  auto category = filter_argument(arguments, "category");
  auto merchant = filter_argument(arguments, "merchant");
  // The absolute value makes the sign of min_amount irrelevant. With 25 or -25, both a -30 charge
  // and a +30 refund pass.
  double min_amount = std::fabs(JsonFields(arguments).number_if_any("min_amount").value_or(0));
  // The default is 100 transactions and the cap is 500.
  std::uint64_t limit = limit_argument(arguments, 500, 100);

  std::uint64_t count = 0;
  Json kept = Json::array();
  if (auto source = summary.member("transactions")) {
    source->for_each_element([&](const SummaryValue& entry) {
      auto date_value = entry.member("date");
      // A missing or non-text date reads as empty, so it is dropped only when a from bound is
      // given.
      std::string_view date = date_value ? date_value->as_string().value_or("") : "";
      if (date < from || date > to) return true;
      if (category && !text_matches(entry, "category", *category)) return true;
      if (merchant) {
        auto name_value = entry.member("merchant");
        std::string_view name = name_value ? name_value->as_string().value_or("") : "";
        // Unlike category, the merchant filter is a substring match: "coffee" finds "Blue Coffee
        // Co".
        if (lowered_text(name).find(*merchant) == std::string::npos) return true;
      }
      auto amount_value = entry.member("amount");
      // A missing or non-numeric amount counts as 0, so any positive min_amount drops it.
      double amount = amount_value ? amount_value->as_number().value_or(0) : 0;
      if (std::fabs(amount) < min_amount) return true;
      // count keeps rising past the limit so the total is reported. For example, 130 matches with
      // limit 100 give count 130, 100 kept transactions and truncated true.
      ++count;
      if (kept.size() < limit) kept.push_back(entry.to_json());
      return true;
    });
  }
  return Json{{"count", count}, {"truncated", count > limit}, {"transactions", std::move(kept)}};
}

// One tool: its listing and its answer together. A tool that reads a part the user may leave out
// of the summary names it in `needs`, with the words of the answer given when it is missing.
struct Tool {
  std::string_view name;
  std::string_view title;
  std::string_view description;
  // The inputSchema properties object shown in tools/list.
  Json properties;
  // Builds the result object from the already-read summary and the arguments object.
  Json (*answer)(const SummaryValue& summary, const Json& arguments);
  // The summary member this tool needs. When it is absent, call_tool answers with not_shared
  // instead of calling answer. Empty means no such member.
  std::string_view needs = {};
  // The words placed into not_shared's message when needs is missing.
  std::string_view needs_text = {};
};

// The seven tools in their listed order.
const std::vector<Tool>& tools() {
  // Built once on first use. The row order sets both the tools/list order and the order searched
  // by call_tool.
  static const std::vector<Tool> table = {
      {"get_overview", "Overview",
       "The period covered, average monthly spending and income, savings rate, month by month totals, this "
       "month so far, and what was removed for privacy.",
       Json::object(), get_overview},
      {"spending_by_category", "Spending by category",
       "Average monthly spending per category, its share of spending, trend (up, down, steady) and budget.",
       Json{{"group", text_schema("Only this group, such as Essentials or Lifestyle")}}, spending_by_category},
      {"list_subscriptions", "Subscriptions and bills",
       "Subscriptions (tracked by the user or found in transactions) with price, frequency, monthly and "
       "yearly cost and recent price increases, and regular bills such as rent and utilities.",
       Json::object(), list_subscriptions},
      {"get_forecast", "Forecast",
       "Estimated spending for the next 3 months, with a likely range and the part already scheduled.", Json::object(),
       get_forecast},
      {"list_accounts", "Accounts",
       "Accounts by type (Checking 1, Credit card 1...), with balances, credit limits and credit used. No "
       "names or numbers.",
       Json::object(), list_accounts, "accounts", "accounts"},
      {"top_merchants", "Top merchants",
       "Where the money went: merchants by total spending over the period, with their category and number "
       "of charges.",
       Json{{"category", text_schema()}, {"limit", limit_schema(100, "Default 20")}}, top_merchants, "merchants",
       "merchant totals"},
      {"search_transactions", "Search transactions",
       "Transactions (date, merchant, category, amount; spending is negative). Only available if the user "
       "shared them.",
       Json{{"from", text_schema("On or after, YYYY-MM-DD")},
            {"to", text_schema("On or before, YYYY-MM-DD")},
            {"category", text_schema()},
            {"merchant", text_schema("Part of the merchant name, any case")},
            {"min_amount",
             Json{{"type", "number"}, {"description", "Only amounts at least this large (either sign), in dollars"}}},
            {"limit", limit_schema(500, "Default 100")}},
       search_transactions, "transactions", "individual transactions"},
  };
  return table;
}

}  // namespace

const Json& tool_definitions() {
  // Built once from the table, so the listing can never differ from what call_tool finds.
  static const Json definitions = [] {
    Json listed = Json::array();
    for (const Tool& tool : tools())
      listed.push_back(definition(tool.name, tool.title, tool.description, tool.properties));
    return listed;
  }();
  return definitions;
}

Json call_tool(const std::filesystem::path& app_dir, const Json& params) {
  const JsonFields fields(params);
  // A missing name reads as empty and ends in "Unknown tool".
  std::string name = fields.text_if_any("name").value_or(std::string());
  const Json* given = fields.object_if_any("arguments");
  // Arguments that are absent or not an object become an empty object, so every tool's defaults
  // apply.
  const Json arguments = given != nullptr ? *given : Json::object();

  // One reader per thread keeps its buffers between calls; the file is still read every time.
  thread_local SummaryReader reader;
  // The summary is read before the name is looked up, so the not-sharing error takes priority over
  // an unknown tool.
  std::optional<SummaryValue> summary = reader.read_summary(app_dir);
  if (!summary) return tool_error(std::string(kNotSharing));

  const auto& table = tools();
  auto tool = std::ranges::find(table, std::string_view(name), &Tool::name);
  if (tool == table.end()) return tool_error("Unknown tool " + name);
  // For example, search_transactions on a summary without transactions answers "The user didn't
  // share individual transactions…".
  if (!tool->needs.empty() && !summary->member(tool->needs)) return not_shared(tool->needs_text);
  Json result = tool->answer(*summary, arguments);
  // Added to every successful tool result, overwriting any generatedAt the tool set. It is null
  // when the summary lacks it.
  result["generatedAt"] = field(*summary, "generatedAt");
  return tool_result(std::move(result));
}

}  // namespace tb
