// The dispatcher: each call answered once with the right kind of answer, on its thread.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/dispatcher.h"
#include "platform/folders.h"
#include "support/cases.h"

namespace tb {
namespace {

// Answers collected from the dispatcher; task answers arrive from worker threads.
class Replies {
 public:
  // Each reply is appended under the lock and all waiters are woken. The sink captures this, so a
  // Replies object must outlive every call that can answer into it.
  ReplyFn sink() {
    return [this](CommandReply reply) {
      std::lock_guard lock(mutex_);
      replies_.push_back(std::move(reply));
      changed_.notify_all();
    };
  }
  // Waits until at least count replies have arrived or 10 seconds pass, then returns a copy of all
  // of them. On timeout fewer come back, and the callers' size checks catch that.
  std::vector<CommandReply> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return replies_.size() >= count; });
    return replies_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<CommandReply> replies_;
};

// Echoes what the handler was given, so each case can see the taken arguments.
Result<JsonText> echo(const CommandInput& input, const std::vector<ArgSpec>& args) {
  // dir shows which registered DirState the handler received.
  Json out = Json::object();
  out["dir"] = input.state<DirState>().path.string();
  // Reads each declared argument through the accessor for its kind, so the answer shows exactly
  // what the dispatcher took from the call.
  for (const auto& arg : args) {
    switch (arg.kind) {
      case ArgKind::Text: out[std::string(arg.name)] = input.text(arg.name); break;
      case ArgKind::OptionalText: {
        const auto& value = input.optional_text(arg.name);
        // A missing optional and a null one both read as absent and are echoed as null.
        out[std::string(arg.name)] = value ? Json(*value) : Json(nullptr);
        break;
      }
      case ArgKind::Array: out[std::string(arg.name)] = input.array(arg.name); break;
      case ArgKind::Records: {
        Json texts = Json::array();
        const RecordBatch& records = input.records(arg.name);
        // Records arrive as stored texts; each is echoed as a string, so the expected body shows
        // their canonical form with sorted keys and no spaces.
        for (std::size_t i = 0; i < records.size(); ++i) texts.push_back(std::string(records[i].text));
        out[std::string(arg.name)] = texts;
        break;
      }
    }
  }
  // The expected bodies show the answer's keys sorted, not in insertion order.
  return json_result(out);
}

// Builds a table row whose handler echoes its own argument list. args is copied into the spec and
// captured again by value for the lambda, which is why it is not moved.
CommandSpec row(std::string name, std::vector<StateParam> states, std::vector<ArgSpec> args, CommandRuns runs) {
  CommandSpec spec{std::move(name), std::move(states), args, runs, {}};
  spec.handler = [args](const CommandInput& input) { return echo(input, args); };
  return spec;
}

// There is one row per dispatcher rule under test: each argument kind, a state that is never
// registered, a Task row run on the pool, a handler that fails with an operation error and one
// that throws.
CommandTable test_table() {
  CommandTable table;
  table.push_back(row("app_status", {DirState::kParam}, {}, CommandRuns::Main));
  table.push_back(row("unlock", {DirState::kParam}, {{"passcode", ArgKind::Text}}, CommandRuns::Main));
  table.push_back(row("passcode_set", {DirState::kParam}, {{"passcode", ArgKind::OptionalText}}, CommandRuns::Main));
  table.push_back(row("records_put", {DirState::kParam}, {{"resource", ArgKind::Text}, {"records", ArgKind::Array}},
                      CommandRuns::Main));
  table.push_back(row("records_batch", {DirState::kParam}, {{"records", ArgKind::Records}}, CommandRuns::Main));
  table.push_back(row("bank_sync", {DirState::kParam}, {{"connectionId", ArgKind::Text}}, CommandRuns::Task));
  table.push_back(row("bank_config", {StateParam{"vault"}, StateParam{"bank"}}, {}, CommandRuns::Main));
  table.push_back(CommandSpec{"lock", {}, {}, CommandRuns::Main, [](const CommandInput&) -> Result<JsonText> {
                                return fail(AppError::wrong_passcode(30));
                              }});
  table.push_back(CommandSpec{"records_delete", {}, {}, CommandRuns::Main, [](const CommandInput&) -> Result<JsonText> {
                                throw std::runtime_error("boom");
                              }});
  return table;
}

struct CallCase {
  const char* label;
  const char* name;
  const char* args;  // JSON text
  CommandReply::Kind kind;
  const char* body;  // exact body, or a fragment of a refusal text
};

class DispatcherCalls : public ::testing::TestWithParam<CallCase> {
 protected:
  // Every case registers a DirState at /data, which is why successful bodies contain
  // "dir":"/data".
  DispatcherCalls() { states_.put(std::make_shared<DirState>(DirState{"/data"})); }
  StateRegistry states_;
  WorkerPool pool_;
};

// Each case gets a fresh dispatcher, goes through handle_call, and must receive exactly one reply.
// Refusals are checked by a fragment of their text, other answers by the exact body.
TEST_P(DispatcherCalls, AnswersEachCallOnceWithTheRightKindOfAnswer) {
  const CallCase& c = GetParam();
  Dispatcher dispatcher(test_table(), states_, pool_);
  Replies replies;
  dispatcher.handle_call({c.name, *read_json(c.args), replies.sink()});
  auto got = replies.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, c.kind) << got[0].body;
  if (c.kind == CommandReply::Kind::Refused) {
    EXPECT_NE(got[0].body.find(c.body), std::string::npos) << got[0].body;
    EXPECT_NE(got[0].body.front(), '{');  // plain text, never the error object
  } else {
    EXPECT_EQ(got[0].body, c.body);
  }
}

// Names must match exactly, and extra keys are ignored. A missing required text and a null one are
// refused with different texts. When several arguments fail, the first in declared order is named.
// An args array reads as having no keys. An unregistered state names the first missing one. An
// operation error is Rejected with its error object, and a thrown exception is still answered, as
// a refusal.
INSTANTIATE_TEST_SUITE_P(
    Rules, DispatcherCalls,
    ::testing::Values(
        CallCase{"plain_call", "app_status", "{}", CommandReply::Kind::Resolved, R"({"dir":"/data"})"},
        CallCase{"extra_keys_ignored", "app_status", R"({"id":"x"})", CommandReply::Kind::Resolved,
                 R"({"dir":"/data"})"},
        CallCase{"name_case_differs", "App_Status", "{}", CommandReply::Kind::Refused, "not found"},
        CallCase{"hyphen_for_underscore", "app-status", "{}", CommandReply::Kind::Refused, "not found"},
        CallCase{"name_with_suffix", "app_status ", "{}", CommandReply::Kind::Refused, "not found"},
        CallCase{"required_text_missing", "unlock", "{}", CommandReply::Kind::Refused, "missing required key passcode"},
        CallCase{"required_text_null", "unlock", R"({"passcode":null})", CommandReply::Kind::Refused,
                 "invalid type: null, expected a string"},
        CallCase{"required_text_number", "unlock", R"({"passcode":1234})", CommandReply::Kind::Refused,
                 "`passcode` for command `unlock`"},
        CallCase{"required_text_given", "unlock", R"({"passcode":"1234"})", CommandReply::Kind::Resolved,
                 R"({"dir":"/data","passcode":"1234"})"},
        CallCase{"optional_missing", "passcode_set", "{}", CommandReply::Kind::Resolved,
                 R"({"dir":"/data","passcode":null})"},
        CallCase{"optional_null", "passcode_set", R"({"passcode":null})", CommandReply::Kind::Resolved,
                 R"({"dir":"/data","passcode":null})"},
        CallCase{"optional_wrong_type", "passcode_set", R"({"passcode":false})", CommandReply::Kind::Refused,
                 "invalid type: a boolean, expected a string"},
        CallCase{"array_given_object", "records_put", R"({"resource":"accounts","records":{}})",
                 CommandReply::Kind::Refused, "expected a sequence"},
        CallCase{"array_empty", "records_put", R"({"resource":"accounts","records":[]})", CommandReply::Kind::Resolved,
                 R"({"dir":"/data","records":[],"resource":"accounts"})"},
        CallCase{"records_as_stored_texts", "records_batch", R"({"records":[{"id":"x","b":[1, {"d":2,"c":3}]},5]})",
                 CommandReply::Kind::Resolved,
                 R"({"dir":"/data","records":["{\"b\":[1,{\"c\":3,\"d\":2}],\"id\":\"x\"}","5"]})"},
        CallCase{"records_given_object", "records_batch", R"({"records":{}})", CommandReply::Kind::Refused,
                 "invalid type: an object, expected a sequence"},
        CallCase{"records_missing", "records_batch", "{}", CommandReply::Kind::Refused, "missing required key records"},
        CallCase{"first_failing_argument_reported", "records_put", R"({"records":5})", CommandReply::Kind::Refused,
                 "`resource`"},
        CallCase{"args_not_an_object", "unlock", R"([1])", CommandReply::Kind::Refused,
                 "missing required key passcode"},
        CallCase{"state_not_registered", "bank_config", "{}", CommandReply::Kind::Refused, "`vault`"},
        CallCase{"task_runs_and_answers", "bank_sync", R"({"connectionId":"c1"})", CommandReply::Kind::Resolved,
                 R"({"connectionId":"c1","dir":"/data"})"},
        CallCase{"task_refused_from_task", "bank_sync", "{}", CommandReply::Kind::Refused,
                 "missing required key connectionId"},
        CallCase{"operation_error_is_error_object", "lock", "{}", CommandReply::Kind::Rejected,
                 R"({"code":"wrong_passcode","message":"Wrong passcode","retryInSeconds":30})"},
        CallCase{"thrown_exception_still_answered", "records_delete", "{}", CommandReply::Kind::Refused,
                 "failed unexpectedly"}),
    test::LabelOf());

// dispatch_command returns false for a name not in the table and never calls the reply function.
TEST(Dispatcher, UnknownNameIsNotHandledAndNothingIsAnswered) {
  StateRegistry states;
  WorkerPool pool;
  Dispatcher dispatcher(test_table(), states, pool);
  int answers = 0;
  EXPECT_FALSE(dispatcher.dispatch_command({"nope", Json::object(), [&](CommandReply) { ++answers; }}));
  EXPECT_EQ(answers, 0);
}

// A Task row's refusal for a missing argument must come from the worker, after dispatch_command
// has returned.
TEST(Dispatcher, TaskRefusalArrivesAfterDispatchReturned) {
  StateRegistry states;
  states.put(std::make_shared<DirState>(DirState{"/d"}));
  WorkerPool pool;
  std::mutex gate;
  // The test thread holds the gate and the reply callback locks it, so a reply from a worker waits
  // until returned is set and the gate is released below. The check inside the callback confirms
  // the reply was not sent before dispatch_command returned.
  std::unique_lock hold(gate);  // the task cannot answer until the dispatcher has returned
  CommandTable table;
  table.push_back(CommandSpec{"bank_sync",
                              {DirState::kParam},
                              {{"connectionId", ArgKind::Text}},
                              CommandRuns::Task,
                              [](const CommandInput&) -> Result<JsonText> { return "null"; }});
  Dispatcher dispatcher(std::move(table), states, pool);
  Replies replies;
  ReplyFn sink = replies.sink();
  bool returned = false;
  // The arguments are empty, so the handler is never reached and the only answer must be the
  // refusal.
  ASSERT_TRUE(dispatcher.dispatch_command({"bank_sync", Json::object(), [&, sink](CommandReply r) {
                                             std::lock_guard wait(gate);
                                             EXPECT_TRUE(returned);
                                             sink(std::move(r));
                                           }}));
  returned = true;
  hold.unlock();
  auto got = replies.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, CommandReply::Kind::Refused);
}

// Thirty-two task calls on a four-worker pool must each finish and each be answered exactly once,
// with its own arguments.
TEST(Dispatcher, ConcurrentTaskCallsAllFinishAndAreAnsweredOnce) {
  StateRegistry states;
  states.put(std::make_shared<DirState>(DirState{"/d"}));
  WorkerPool pool(4);
  Dispatcher dispatcher(test_table(), states, pool);
  Replies replies;
  constexpr int kCalls = 32;
  for (int i = 0; i < kCalls; ++i) {
    dispatcher.handle_call({"bank_sync", Json{{"connectionId", std::to_string(i)}}, replies.sink()});
  }
  auto got = replies.wait_for(kCalls);
  // After all 32 replies have arrived, a short pause and a recount show that no call was answered
  // twice.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(replies.wait_for(kCalls).size(), static_cast<std::size_t>(kCalls));
  std::set<std::string> seen;
  // Replies arrive in any order; 32 distinct connectionIds in the set prove each call got its own
  // answer.
  for (const auto& r : got) seen.insert(read_json(r.body)->at("connectionId").get<std::string>());
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kCalls));
}

}  // namespace
}  // namespace tb
