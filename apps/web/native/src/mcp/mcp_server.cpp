// The assistant server's protocol: JSON-RPC requests read, routed and answered.

#include "mcp/mcp_server.h"

#include <exception>
#include <string>

#include "core/json_fields.h"
#include "mcp/prompt.h"
#include "mcp/tools.h"

namespace tb {

namespace {

// Sent back as the protocol version when an initialize request gives none as text.
constexpr const char* kDefaultProtocolVersion = "2025-06-18";
constexpr const char* kInstructions =
    "Tallybrook is the user's personal finance app. These tools read a summary the user chose to share, with "
    "personal information removed (names, account numbers, people they paid). Amounts are US dollars; spending is "
    "positive in totals and negative on transactions. Dates are YYYY-MM-DD. The tools are read-only. Start with "
    "get_overview. Check generatedAt: the summary updates while the app is open.";

// The id is echoed in whatever JSON form the request used: number, string or null.
Json success(Json id, Json result) {
  return Json{{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"result", std::move(result)}};
}

Json error_answer(Json id, int code, std::string message) {
  return Json{
      {"jsonrpc", "2.0"}, {"id", std::move(id)}, {"error", Json{{"code", code}, {"message", std::move(message)}}}};
}

// The client's requested protocolVersion is echoed unchanged. The default is used only when the
// request has no text version.
Json initialize_result(const Json& params) {
  Json version = JsonFields(params).text_if_any("protocolVersion").value_or(kDefaultProtocolVersion);
  return Json{{"protocolVersion", std::move(version)},
              {"capabilities", Json{{"prompts", Json::object()}, {"tools", Json::object()}}},
              {"serverInfo", Json{{"name", "tallybrook"}, {"title", "Tallybrook"}, {"version", TB_APP_VERSION}}},
              {"instructions", kInstructions}};
}

// Methods are matched exactly and case-sensitively. A tool failure still comes back through
// success, because call_tool reports it inside the result.
Json answer(const std::filesystem::path& app_dir, Json id, const std::string& method, const Json& params) {
  if (method == "ping") return success(std::move(id), Json::object());
  if (method == "initialize") return success(std::move(id), initialize_result(params));
  if (method == "tools/list") return success(std::move(id), Json{{"tools", tool_definitions()}});
  if (method == "tools/call") return success(std::move(id), call_tool(app_dir, params));
  if (method == "prompts/list") return success(std::move(id), prompt_list());
  // -32602 is JSON-RPC's invalid-params code, used when the params name no known prompt.
  if (method == "prompts/get") {
    if (auto prompt = get_prompt(params)) return success(std::move(id), std::move(*prompt));
    return error_answer(std::move(id), -32602, "Unknown prompt");
  }
  // -32601 is JSON-RPC's method-not-found code. A missing method reads as empty, so it lands here
  // too.
  return error_answer(std::move(id), -32601, "Unknown method " + method);
}

}  // namespace

std::optional<Json> handle_mcp_message(const std::filesystem::path& app_dir, std::string_view line) {
  // id starts as null so that an exception thrown before the id is read is still answered, with a
  // null id.
  Json id(nullptr);
  // The one boundary of the server: whatever escapes below still answers a request that has an id.
  try {
    JsonReadOptions options;
    // A message that repeats a key is read rather than refused.
    options.reject_duplicate_keys = false;
    auto message = read_json(line, options);
    // An unparsable line is answered with a null id, since no id could be read from it.
    if (!message) return error_answer(nullptr, -32700, "Parse error: " + message.error().text());
    // A batch (an array) or any other non-object gets no answer at all.
    if (!message->is_object()) return std::nullopt;
    const JsonFields fields(*message);
    const Json* found_id = fields.find("id");
    // A message without id is a notification, and notifications are never answered.
    if (found_id == nullptr) return std::nullopt;
    // The id is copied out before routing, so the catch blocks below can still echo it.
    id = *found_id;
    std::string method = fields.text_if_any("method").value_or(std::string());
    const Json* given = fields.find("params");
    // Absent params become null, and every handler reads its fields from that null.
    Json params = given != nullptr ? *given : Json(nullptr);
    return answer(app_dir, id, method, params);
  } catch (const std::exception&) {
    return error_answer(std::move(id), -32603, "Internal error");
  } catch (...) {
    return error_answer(std::move(id), -32603, "Internal error");
  }
}

}  // namespace tb
