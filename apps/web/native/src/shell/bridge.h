#pragma once
// The native side of the command bridge: page messages in, tagged replies out on the main loop.
//
// A reply is one text: "R" + the result JSON, "E" + the command error object as JSON, or "T" +
// a plain-text refusal of the bridge itself. Replies are always delivered on the GLib default
// main context, whichever thread the command answered from.

#include <functional>
#include <string>
#include <string_view>

#include "core/dispatcher.h"

namespace tb {

// Receives a tagged reply on the main loop.
using DeliverFn = std::function<void(std::string tagged)>;

// The tagged text of a reply.
[[nodiscard]] std::string tagged_reply(CommandReply reply);

// Runs `work` on the GLib default main context, from any thread.
void post_to_main_loop(std::function<void()> work);

// Serves one call given by name and its arguments as JSON text (empty text means no arguments).
void serve_bridge_call(Dispatcher& dispatcher, std::string name, std::string_view args_text, DeliverFn deliver);

// Whether the bridge answers a command off the main loop, as its row says: a large read that the
// dispatcher would run on the main thread. It writes nothing, so the calls after it need not wait
// for it, and a large answer does not hold up small ones.
[[nodiscard]] bool answered_off_main_loop(const CommandSpec& row);

// Serves one call as above; a read that may be answered off the main loop is served on one of
// `workers`' threads instead (its answer still reaches `deliver` on the main loop).
void serve_bridge_call(Dispatcher& dispatcher, TaskRunner& workers, std::string name, std::string args_text,
                       DeliverFn deliver);

// Serves one message of the window's script handler: JSON text {"name": …, "args": "<JSON text>"}.
void serve_bridge_message(Dispatcher& dispatcher, std::string_view message, DeliverFn deliver);

}  // namespace tb
