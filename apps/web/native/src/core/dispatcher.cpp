// The dispatcher: finding a call's row, taking its states and arguments, running and answering it.

#include "core/dispatcher.h"

#include <exception>
#include <utility>

#include "core/json_fields.h"

namespace tb {

namespace {

std::string arg_refusal(std::string_view command, std::string_view key, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

CommandReply refused(std::string text) { return {CommandReply::Kind::Refused, std::move(text)}; }

// The first state the command needs that the registry does not hold.
std::optional<StateParam> missing_state(const CommandSpec& spec, const StateRegistry& states) {
  for (StateParam param : spec.states) {
    if (!states.find(param)) return param;
  }
  return std::nullopt;
}

// The command's handler on its input, as the reply. The one boundary: nothing thrown below
// escapes into the bridge or leaves the call unanswered.
CommandReply run_handler(const CommandSpec& spec, const CommandInput& input) {
  try {
    Result<JsonText> result = spec.handler(input);
    if (result) return {CommandReply::Kind::Resolved, std::move(*result)};
    return {CommandReply::Kind::Rejected, to_json_text(serialize_app_error(std::move(result.error())))};
  } catch (const std::exception& e) {
    return refused("command " + spec.name + " failed unexpectedly: " + e.what());
  } catch (...) {
    return refused("command " + spec.name + " failed unexpectedly");
  }
}

}  // namespace

const CommandInput::Arg& CommandInput::find(std::string_view name) const {
  for (const auto& arg : args_) {
    if (arg.name == name) return arg;
  }
  // A handler asked for an argument its own table row does not declare: a programming error.
  std::terminate();
}

const std::string& CommandInput::text(std::string_view name) const { return *find(name).text; }

const std::optional<std::string>& CommandInput::optional_text(std::string_view name) const { return find(name).text; }

const Json& CommandInput::array(std::string_view name) const { return find(name).array; }

const RecordBatch& CommandInput::records(std::string_view name) const { return find(name).records; }

Dispatcher::Dispatcher(CommandTable table, const StateRegistry& states, TaskRunner& tasks)
    : table_(std::move(table)), states_(states), tasks_(tasks) {}

const CommandSpec* Dispatcher::find(std::string_view command) const {
  for (const auto& row : table_) {
    if (row.name == command) return &row;
  }
  return nullptr;
}

bool Dispatcher::dispatch_command(CommandCall call) {
  const CommandSpec* spec = find(call.name);
  if (spec == nullptr) return false;

  if (spec->runs == CommandRuns::Main) {
    run(*spec, call);
  } else {
    // The call moves into the task; its states and arguments are taken there.
    tasks_.post([this, spec, call = std::move(call)]() mutable { run(*spec, call); });
  }
  return true;
}

std::optional<std::string_view> Dispatcher::records_arg(std::string_view command) const {
  const CommandSpec* row = find(command);
  if (row == nullptr) return std::nullopt;
  for (const ArgSpec& arg : row->args) {
    if (arg.kind == ArgKind::Records) return arg.name;
  }
  return std::nullopt;
}

void Dispatcher::handle_call(CommandCall call) {
  ReplyFn reply = call.reply;
  std::string name = call.name;
  if (!dispatch_command(std::move(call))) reply(refused("command " + name + " not found"));
}

void Dispatcher::run(const CommandSpec& spec, CommandCall& call) const {
  if (auto missing = missing_state(spec, states_)) {
    call.reply(
        refused("state not managed for field `" + std::string(missing->name) + "` on command `" + spec.name + "`"));
    return;
  }
  CommandInput input;
  input.states_ = states_;

  // Arguments that are not an object carry no keys: every required one is then missing.
  if (!call.args.is_object()) call.args = Json::object();
  const JsonFields fields(call.args);
  for (const ArgSpec& arg : spec.args) {
    auto taken = take_arg(arg, fields, call);
    if (!taken) {
      const FieldFault& fault = taken.error();
      call.reply(refused(arg_refusal(spec.name, arg.name,
                                     fault.kind == FieldFault::Kind::Missing
                                         ? "command " + spec.name + " missing required key " + std::string(arg.name)
                                         : fault.type_text())));
      return;
    }
    input.args_.push_back(std::move(*taken));
  }
  call.reply(run_handler(spec, input));
}

std::expected<CommandInput::Arg, FieldFault> Dispatcher::take_arg(const ArgSpec& arg, const JsonFields& fields,
                                                                  CommandCall& call) {
  CommandInput::Arg taken{arg.name, std::nullopt, Json(), RecordBatch()};
  switch (arg.kind) {
    case ArgKind::Text: {
      auto text = fields.text(arg.name);
      if (!text) return std::unexpected(std::move(text.error()));
      taken.text = std::move(*text);
      break;
    }
    case ArgKind::OptionalText: {
      auto text = fields.optional_text(arg.name);
      if (!text) return std::unexpected(std::move(text.error()));
      taken.text = std::move(*text);
      break;
    }
    case ArgKind::Array: {
      auto array = fields.array(arg.name);
      if (!array) return std::unexpected(std::move(array.error()));
      // The call is taken apart here, so its array moves into the input rather than copied.
      taken.array = std::move(call.args.at(std::string(arg.name)));
      break;
    }
    case ArgKind::Records: {
      if (call.records) {
        taken.records = std::move(*call.records);
        call.records.reset();
        break;
      }
      auto array = fields.array(arg.name);
      if (!array) return std::unexpected(std::move(array.error()));
      taken.records = record_batch_of(**array);
      call.args.at(std::string(arg.name)) = Json();  // its texts are all that is kept
      break;
    }
  }
  return taken;
}

}  // namespace tb
