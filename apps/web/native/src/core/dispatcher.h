#pragma once
// The command dispatcher: the one road from the page's calls to the native commands.

#include <exception>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/json_fields.h"
#include "core/record_batch.h"
#include "core/result.h"
#include "core/state_registry.h"
#include "core/task_runner.h"

namespace tb {

// How the bridge answers a call.
struct CommandReply {
  enum class Kind {
    Resolved,  // `body` is the result as JSON text
    Refused,   // `body` is a plain-text refusal of the bridge itself
    Rejected,  // `body` is the command error object as JSON text
  };
  Kind kind;
  std::string body;
};

using ReplyFn = std::function<void(CommandReply)>;

// One call from the page: a command name, its JSON arguments and the way to answer it.
struct CommandCall {
  std::string name;
  Json args;
  ReplyFn reply;
  // The command's records argument when the bridge has already read it from the call's text
  // (then it is not in `args`); see `ArgKind::Records`.
  std::optional<RecordBatch> records = std::nullopt;
};

// Where a command runs: in the dispatcher before the call returns (on the shell's main thread, or
// on the bridge's worker for a large read the bridge answers off the main loop), or as a task on
// the async runtime's workers.
enum class CommandRuns { Main, Task };
// What a command does to the records the page reads with `records_all`, for the bridge and the
// page: nothing, changes them (the page's record cache follows such a command), or reads whole
// resources and writes nothing (so the bridge may answer it off the main loop). The bank commands keep
// their connection records to themselves; the page reads those with `bank_connections`.
enum class RecordUse { None, Writes, LargeRead };
// `Records` is a JSON array like `Array`, taken as each element's stored text and id.
enum class ArgKind { Text, OptionalText, Array, Records };

struct ArgSpec {
  std::string_view name;
  ArgKind kind;
};

// The states and arguments a command was given, already checked against its table row.
class CommandInput {
 public:
  // A state that the row asks for.
  template <class State>
  [[nodiscard]] State& state() const {
    return *shared_state<State>();
  }
  // A state that the row asks for, shared with work that outlives the call.
  template <class State>
  [[nodiscard]] std::shared_ptr<State> shared_state() const {
    auto state = states_.get<State>();
    // A handler asked for a state that its own table row does not declare: a programming error.
    if (!state) std::terminate();
    return state;
  }
  // A state that the row does not require: null when it is not registered.
  template <class State>
  [[nodiscard]] State* find_state() const {
    return states_.get<State>().get();
  }

  // A required text argument of the row.
  [[nodiscard]] const std::string& text(std::string_view name) const;
  // An optional text argument of the row (absent when missing or null).
  [[nodiscard]] const std::optional<std::string>& optional_text(std::string_view name) const;
  // An array argument of the row.
  [[nodiscard]] const Json& array(std::string_view name) const;
  // A records argument of the row.
  [[nodiscard]] const RecordBatch& records(std::string_view name) const;

 private:
  friend class Dispatcher;
  struct Arg {
    std::string_view name;
    std::optional<std::string> text;
    Json array;
    RecordBatch records;
  };
  const Arg& find(std::string_view name) const;

  StateRegistry states_;
  std::vector<Arg> args_;
};

// A command's result, already written as JSON text (so fixed records keep their key order).
using JsonText = std::string;

[[nodiscard]] inline Result<JsonText> json_result(const Json& value) { return to_json_text(value); }
[[nodiscard]] inline Result<JsonText> json_result(const OrderedJson& value) { return to_json_text(value); }
// The answer of a command whose result is null: JSON null once `done` succeeded, else its error.
[[nodiscard]] inline Result<JsonText> null_result(Result<void> done) {
  if (!done) return fail(std::move(done.error()));
  return JsonText("null");
}

using CommandHandler = std::function<Result<JsonText>(const CommandInput&)>;

// One row of the command table: everything the dispatcher, the bridge and the page's own copy of
// the table (apps/web/src/data/commands.ts) know of a command.
struct CommandSpec {
  std::string name;
  std::vector<StateParam> states;
  std::vector<ArgSpec> args;
  CommandRuns runs;
  CommandHandler handler;
  RecordUse records = RecordUse::None;
};

using CommandTable = std::vector<CommandSpec>;

class Dispatcher {
 public:
  // `states` must outlive the dispatcher; it is filled by the set-up hook before the first call.
  Dispatcher(CommandTable table, const StateRegistry& states, TaskRunner& tasks);

  // Takes one call; returns whether its name is a command. Every recognised call is answered
  // exactly once: main-thread commands before this returns, task commands later from a worker.
  bool dispatch_command(CommandCall call);

  // Serves a call the way the bridge does: an unknown name is refused with plain text.
  void handle_call(CommandCall call);

  // The row of a command, or null for a name that is none.
  [[nodiscard]] const CommandSpec* find(std::string_view command) const;

  // The name of the command's records argument, when it has one (so the bridge can read the
  // records straight from the call's text).
  [[nodiscard]] std::optional<std::string_view> records_arg(std::string_view command) const;

  [[nodiscard]] const CommandTable& table() const { return table_; }

 private:
  // Checks the command's states, takes its arguments from the call and runs its handler.
  void run(const CommandSpec& spec, CommandCall& call) const;
  // One argument of the row taken from the call's arguments `fields` (a view of `call.args`).
  static std::expected<CommandInput::Arg, FieldFault> take_arg(const ArgSpec& arg, const JsonFields& fields,
                                                               CommandCall& call);

  CommandTable table_;
  const StateRegistry& states_;
  TaskRunner& tasks_;
};

}  // namespace tb
