// The command bridge: calls read from the page's messages, replies tagged and sent on the main loop.

#include "shell/bridge.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "core/named_call.h"

namespace tb {

namespace {

CommandReply refusal(std::string text) { return {CommandReply::Kind::Refused, std::move(text)}; }

// Delivers on the main loop and makes sure the reply reaches the page at most once.
ReplyFn reply_on_main_loop(DeliverFn deliver) {
  auto target = std::make_shared<DeliverFn>(std::move(deliver));
  return [target](CommandReply reply) {
    post_to_main_loop([target, text = tagged_reply(std::move(reply))]() mutable {
      if (*target) {
        DeliverFn once = std::move(*target);
        *target = nullptr;
        once(std::move(text));
      }
    });
  };
}

}  // namespace

std::string tagged_reply(CommandReply reply) {
  char tag = 'T';
  switch (reply.kind) {
    case CommandReply::Kind::Resolved: tag = 'R'; break;
    case CommandReply::Kind::Rejected: tag = 'E'; break;
    case CommandReply::Kind::Refused: tag = 'T'; break;
  }
  // In place: a large answer is not copied again.
  reply.body.insert(reply.body.begin(), tag);
  return std::move(reply.body);
}

void post_to_main_loop(std::function<void()> work) {
  using Work = std::function<void()>;
  // Always queued, never run in place: a worker thread must not run it even while the main
  // context happens to be free.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<Work*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Work(std::move(work)), [](gpointer data) { delete static_cast<Work*>(data); });
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

void serve_bridge_call(Dispatcher& dispatcher, std::string name, std::string_view args_text, DeliverFn deliver) {
  ReplyFn reply = reply_on_main_loop(std::move(deliver));
  // The name first: an unknown command is refused as such, whatever its arguments look like.
  const auto& table = dispatcher.table();
  if (std::none_of(table.begin(), table.end(), [&](const CommandSpec& row) { return row.name == name; })) {
    dispatcher.handle_call(CommandCall{std::move(name), Json::object(), std::move(reply)});
    return;
  }
  // A command that takes records reads them straight from the text, once.
  if (auto records_arg = dispatcher.records_arg(name)) {
    if (auto read = read_args_with_records(args_text, *records_arg)) {
      dispatcher.handle_call(
          CommandCall{std::move(name), std::move(read->others), std::move(reply), std::move(read->records)});
      return;
    }
  }
  Json args = Json::object();
  if (args_text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
    auto parsed = read_json(args_text);
    if (!parsed) {
      reply(refusal("invalid args for command `" + name + "`: " + parsed.error().text()));
      return;
    }
    // `[1]`, `null` or `5` carry no keys: taken as no arguments, they would run the command
    // with every optional argument absent.
    if (!parsed->is_object()) {
      reply(refusal("invalid args for command `" + name + "`: the arguments must be one JSON object"));
      return;
    }
    args = std::move(*parsed);
  }
  dispatcher.handle_call(CommandCall{std::move(name), std::move(args), std::move(reply)});
}

bool answered_off_main_loop(const CommandSpec& row) {
  return row.records == RecordUse::LargeRead && row.runs == CommandRuns::Main;
}

void serve_bridge_call(Dispatcher& dispatcher, TaskRunner& workers, std::string name, std::string args_text,
                       DeliverFn deliver) {
  const CommandSpec* row = dispatcher.find(name);
  if (row == nullptr || !answered_off_main_loop(*row)) {
    serve_bridge_call(dispatcher, std::move(name), args_text, std::move(deliver));
    return;
  }
  // The store's own mutex keeps the read apart from the writes, which stay on the main loop in
  // the order they come.
  workers.post(
      [&dispatcher, name = std::move(name), args = std::move(args_text), deliver = std::move(deliver)]() mutable {
        serve_bridge_call(dispatcher, std::move(name), args, std::move(deliver));
      });
}

void serve_bridge_message(Dispatcher& dispatcher, std::string_view message, DeliverFn deliver) {
  if (auto call = read_named_call(message)) {
    serve_bridge_call(dispatcher, std::move(call->name),
                      call->args ? std::string_view(*call->args) : std::string_view(), std::move(deliver));
    return;
  }
  auto parsed = read_json(message);
  if (!parsed || !parsed->is_object() || !parsed->contains("name") || !(*parsed)["name"].is_string() ||
      (parsed->contains("args") && !(*parsed)["args"].is_string())) {
    reply_on_main_loop(std::move(deliver))(refusal("the bridge takes {\"name\": text, \"args\": JSON text}"));
    return;
  }
  std::string name = (*parsed)["name"].get<std::string>();
  std::string args = parsed->contains("args") ? (*parsed)["args"].get<std::string>() : std::string();
  serve_bridge_call(dispatcher, std::move(name), args, std::move(deliver));
}

}  // namespace tb
